/*
 * While auto_size_ is on, measures the text after a change of caption, font or parent and resizes
 * the label to fit; paint() draws with the same caption and font.
 */
#include "ui/label.h"

#include "ui/application.h"
#include "ui/form.h"

namespace ui {

Label::Label(Application& application, Component* owner) : GraphicControl(application, owner) {
  set_bounds(0, 0, 65, 17);
}

void Label::set_caption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  adjust_size();
  // Needed besides the resize: with auto_size_ off, adjust_size() does nothing.
  invalidate();
}

void Label::set_auto_size(bool auto_size) {
  auto_size_ = auto_size;
  adjust_size();
}

void Label::font_changed() {
  adjust_size();
  invalidate();
}

void Label::parent_changed() {
  GraphicControl::parent_changed();
  if (parent() != nullptr) font().assign(parent()->font().description());
  adjust_size();
}

void Label::adjust_size() {
  // Switching auto_size_ off therefore keeps the last bounds.
  if (!auto_size_) return;
  const Size extent = application().backend().controls().text_extent(caption_, font().description());
  set_bounds(left(), top(), extent.width, extent.height);
}

void Label::paint() {
  Canvas& target = canvas();
  target.font().assign(font().description());
  target.set_brush_color(parent() != nullptr ? parent()->color() : kButtonFace);
  target.text_out(0, 0, caption_);
}

}  // namespace ui
