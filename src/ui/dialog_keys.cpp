/*
 * Decides what dialog keys do, keeping no state, so callers pass in the focus position.
 */
#include "ui/dialog_keys.h"

#include "ui/backend_windows.h"

namespace ui {

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

}  // namespace

DialogKeys::Effect DialogKeys::of_key(int key) {
  if (key == kVkTab) return Effect::next_tab_stop;
  if (key == kVkReturn || key == kVkEscape) return Effect::no_button;
  return Effect::to_child;
}

bool DialogKeys::is_button_command(int command, bool from_control) {
  return !from_control && (command == kIdOk || command == kIdCancel);
}

std::optional<std::size_t> DialogKeys::next_tab_stop(const std::vector<bool>& focusable, std::size_t current) {
  // Starting at 1 tries the current child last: from 2 in {true, false, true} the result is 0. An
  // empty list skips the loop and its modulo.
  for (std::size_t step = 1; step <= focusable.size(); ++step) {
    const std::size_t next = (current + step) % focusable.size();
    if (focusable[next]) return next;
  }
  return std::nullopt;
}

}  // namespace ui
