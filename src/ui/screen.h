// The screen object: the primary display's size, and the monitors, at the moment of the call.
#pragma once

#include <optional>
#include <vector>

#include "ui/backend.h"

namespace ui {

class Screen {
 public:
  explicit Screen(Backend& backend) : backend_(backend) {}
  int width() const { return backend_.system().screen_size().width; }
  int height() const { return backend_.system().screen_size().height; }
  // Every monitor, the primary among them; none when the system cannot list them.
  std::optional<std::vector<Monitor>> monitors() const { return backend_.system().monitors(); }

 private:
  Backend& backend_;
};

}  // namespace ui
