// Keyboard navigation between a form's child controls, as the dialog manager gives it.
//
// A key that goes down while one of a form's child controls has the keyboard focus is the dialog
// manager's first: Tab moves the focus to the next visible tab stop among the form's children, in
// the order they were made (the tab order), coming round to the first after the last; Enter and
// Escape press the form's default and cancel buttons, and a form has neither, so they do nothing.
// Every other key reaches the child. Keys aimed at a form itself never pass here.
//
// The Win32 backend hands such keys to the system's dialog manager and drops the button
// commands it sends back; the simulated desktop moves the focus itself. Both ask this class.
#pragma once

#include <optional>
#include <vector>

namespace ui {

class DialogKeys {
 public:
  enum class Effect {
    next_tab_stop,  // Tab: the focus moves on
    no_button,      // Enter, Escape: the button they press is not there
    to_child,       // every other key: the child with the focus takes it
  };
  static Effect of_key(int key);

  // The commands the dialog manager sends a form for Enter and Escape, without a control: those of
  // a default and of a cancel button (IDOK, IDCANCEL). True when `command` is one of them, which
  // the form, having no such buttons, ignores.
  static bool is_button_command(int command, bool from_control);

  // The child that Tab moves the focus to, from the one at `current` among children whose
  // `focusable` says whether each is a visible tab stop; none when no child is.
  static std::optional<std::size_t> next_tab_stop(const std::vector<bool>& focusable, std::size_t current);
};

}  // namespace ui
