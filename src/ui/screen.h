// The screen object: the primary display's size at the moment of the call.
#pragma once

#include "ui/backend.h"

namespace ui {

class Screen {
 public:
  explicit Screen(Backend& backend) : backend_(backend) {}
  int width() const { return backend_.system().screen_size().width; }
  int height() const { return backend_.system().screen_size().height; }

 private:
  Backend& backend_;
};

}  // namespace ui
