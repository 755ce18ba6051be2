/*
 * Gives a control without a window its repaints, mouse capture and coordinates by asking the
 * parent form. The form's pointer to the capturing control is the sole record of the capture, so
 * mouse_capture() compares against it. Without a parent, requests do nothing.
 */
#include "ui/graphic_control.h"

#include "ui/application.h"
#include "ui/form.h"

namespace ui {

GraphicControl::GraphicControl(Application& application, Component* owner)
    : Control(application, owner), canvas_(application.backend().windows()) {
  font().on_change = [this] { font_changed(); };
}

GraphicControl::~GraphicControl() {
  // The form holds a bare pointer to the capturing control, which must not outlive this object.
  if (parent() != nullptr && parent()->mouse_capture_control() == this) parent()->capture_mouse(nullptr);
}

void GraphicControl::invalidate() {
  if (!visible() || parent() == nullptr) return;
  parent()->invalidate_rect(bounds());
}

bool GraphicControl::mouse_capture() const { return parent() != nullptr && parent()->mouse_capture_control() == this; }

void GraphicControl::set_mouse_capture(bool capture) {
  if (parent() == nullptr) return;
  if (capture) {
    parent()->capture_mouse(this);
  } else if (mouse_capture()) {
    parent()->capture_mouse(nullptr);
  }
}

Point GraphicControl::screen_to_client(Point screen) const {
  if (parent() == nullptr) return screen;
  const Point in_parent = parent()->screen_to_client(screen);
  return {in_parent.x - left(), in_parent.y - top()};
}

void GraphicControl::bounds_changed() {
  if (parent() != nullptr && visible()) {
    // The old rectangle is not known here, so the whole client area is repainted.
    parent()->invalidate_rect({0, 0, parent()->client_width(), parent()->client_height()});
  }
}

void GraphicControl::visibility_changed() {
  if (parent() == nullptr) return;
  if (!visible() && mouse_capture()) set_mouse_capture(false);
  // Asked of the form directly, since invalidate() returns early for a control that was just
  // hidden.
  parent()->invalidate_rect(bounds());
}

void GraphicControl::parent_changed() {}

}  // namespace ui
