// The windowed control: a control with a native child window of its own on its parent form.
#pragma once

#include "ui/backend_controls.h"
#include "ui/component.h"

namespace ui {

// The child window exists while the control has a parent; it follows the control's bounds,
// visibility, font and hint (shown as a tooltip while show_hint() is on). Notifications of the child
// come back through the ChildSink calls, which a kind of control overrides.
class WindowedControl : public Control, protected ChildSink {
 public:
  WindowedControl(Application& application, Component* owner, ChildKind kind);
  ~WindowedControl() override;

  bool windowless() const override { return false; }
  Handle handle() const { return child_; }  // 0 while the control has no parent with a window
  // The parent form's window was made: the control's child is made in it.
  void form_window_made() { parent_changed(); }

  bool tab_stop() const { return tab_stop_; }
  void set_tab_stop(bool tab_stop);
  // Gives the control the keyboard focus now if its form is the active window, and whenever the
  // form is activated from now on.
  void set_focus();
  bool focused() const;

 protected:
  ControlServices& services() const;
  // The child window was made: the control gives it its own state (range, entries, ...).
  virtual void child_created() {}

  void scroll_event(ScrollCode, int) override {}
  void selection_change_event(int) override {}

  void bounds_changed() override;
  void visibility_changed() override;
  void hint_changed() override;
  void parent_changed() override;

 private:
  void destroy_child();
  std::string tooltip_text() const;

  ChildKind kind_;
  Handle child_ = 0;
  bool tab_stop_ = true;
};

}  // namespace ui
