/*
 * Keeps a control's state and calls the virtual hooks after storing a change, so overrides already
 * see the new values.
 */
#include "ui/component.h"

#include "ui/form.h"

namespace ui {

Control::Control(Application& application, Component* owner) : Component(application, owner) {}

Control::~Control() {
  // A form being destroyed first takes its controls off with set_parent(nullptr), so parent_ never
  // points to a dead form here.
  if (parent_ != nullptr) parent_->remove_control(*this);
}

void Control::set_parent(Form* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) parent_->remove_control(*this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->add_control(*this);
  parent_changed();
}

void Control::set_bounds(int left, int top, int width, int height) {
  const Rect bounds{left, top, left + width, top + height};
  if (bounds == bounds_) return;
  bounds_ = bounds;
  bounds_changed();
}

void Control::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  visibility_changed();
}

void Control::set_hint(std::string hint) {
  hint_ = std::move(hint);
  hint_changed();
}

}  // namespace ui
