// The label: a line of text drawn on the parent form, sized to its text.
#pragma once

#include <string>

#include "ui/graphic_control.h"

namespace ui {

// Takes its parent's font and colour when it is placed on a form. With auto_size (the default)
// its width and height follow the text's extent in its font after every change of text or font.
class Label : public GraphicControl {
 public:
  Label(Application& application, Component* owner);

  const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);
  bool auto_size() const { return auto_size_; }
  void set_auto_size(bool auto_size);

  void paint() override;
  void font_changed() override;

 protected:
  void parent_changed() override;

 private:
  void adjust_size();

  std::string caption_;
  bool auto_size_ = true;
};

}  // namespace ui
