/*
 * Keeps a control's native child window in step with the control. Setters and change notices store
 * or read the control's state and pass it on only while child_ is not zero; parent_changed builds
 * the child anew and gives it the whole state, so changes made without a child are not lost.
 */
#include "ui/windowed_control.h"

#include "ui/application.h"
#include "ui/form.h"

namespace ui {

WindowedControl::WindowedControl(Application& application, Component* owner, ChildKind kind)
    : Control(application, owner), kind_(kind) {
  font().on_change = [this] {
    if (child_ != 0) services().set_child_font(child_, font().description());
  };
}

WindowedControl::~WindowedControl() { destroy_child(); }

ControlServices& WindowedControl::services() const { return application().backend().controls(); }

void WindowedControl::destroy_child() {
  if (child_ == 0) return;
  const Handle child = child_;
  // Cleared before the call, so that anything reached during the destruction finds no child.
  child_ = 0;
  services().destroy_child(child);
}

std::string WindowedControl::tooltip_text() const { return show_hint() ? hint() : std::string(); }

void WindowedControl::set_tab_stop(bool tab_stop) {
  tab_stop_ = tab_stop;
  if (child_ != 0) services().set_tab_stop(child_, tab_stop);
}

void WindowedControl::set_focus() {
  // Without a child the request is dropped, not kept for later.
  if (child_ == 0) return;
  parent()->remember_focus(*this);
  services().set_focus(child_);
}

bool WindowedControl::focused() const { return child_ != 0 && services().has_focus(child_); }

void WindowedControl::bounds_changed() {
  if (child_ != 0) services().set_child_bounds(child_, bounds());
}

void WindowedControl::visibility_changed() {
  if (child_ != 0) services().set_child_visible(child_, visible());
}

void WindowedControl::hint_changed() {
  if (child_ != 0) services().set_tooltip(child_, tooltip_text());
}

void WindowedControl::parent_changed() {
  destroy_child();
  // A parent without a window leaves the control childless until form_window_made comes back here.
  if (parent() == nullptr || !parent()->window_made()) return;
  ControlServices& controls = services();
  child_ = controls.create_child(parent()->handle(), kind_, *this);
  controls.set_child_font(child_, font().description());
  controls.set_child_bounds(child_, bounds());
  controls.set_tab_stop(child_, tab_stop_);
  child_created();
  const std::string tip = tooltip_text();
  if (!tip.empty()) controls.set_tooltip(child_, tip);
  // Showing comes last, after the font, bounds and the control's own state.
  if (visible()) controls.set_child_visible(child_, true);
}

}  // namespace ui
