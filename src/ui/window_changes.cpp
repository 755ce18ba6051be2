/*
 * Decides from the last recorded style and at most one waiting move what a request needs, and
 * leaves the system calls to its caller.
 */
#include "ui/window_changes.h"

#include <utility>

namespace ui {

bool WindowChanges::same_frame(const WindowStyle& a, const WindowStyle& b) {
  if (a.border != b.border || a.topmost != b.topmost) return false;
  if (a.border == BorderStyle::none) return true;
  return a.system_menu == b.system_menu && a.minimize_box == b.minimize_box && a.maximize_box == b.maximize_box;
}

WindowChanges::StyleCalls WindowChanges::style(const WindowStyle& style, bool hidden) {
  // Compared before style_ is replaced: a hidden window given only a new caption yields {false,
  // true}.
  const StyleCalls calls{!hidden || !same_frame(style, style_), !hidden || style.caption != style_.caption};
  style_ = style;
  return calls;
}

bool WindowChanges::move(const Rect& frame, bool hidden) {
  if (!hidden) return true;
  // A newer move replaces the one waiting.
  move_ = frame;
  return false;
}

std::optional<Rect> WindowChanges::take_move() { return std::exchange(move_, std::nullopt); }

}  // namespace ui
