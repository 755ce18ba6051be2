// Which changes of one of the program's top-level windows reach the system, and when.
//
// A form sets its window up one property at a time while it is hidden, and every change of a
// window's style or place is a round trip to the window system (under Wine, to the wineserver and
// the X server), even for a hidden window. So while the window is hidden (neither minimized nor
// maximized) a style request reaches the system only in the parts that differ from the last
// request, and its moves wait, to be made in one before anything depends on them: before it shows,
// and before a conversion between its client and screen coordinates. Changes of the frame and the
// z-order are made at once: Wine does not raise a window into the topmost band later, once a
// topmost window of the program exists, so the band is set while the window is hidden.
//
// While a move waits, the window is, for the program, where that move puts it: a move event that
// the system sends meanwhile (a frame change sends one) tells the waiting frame, not the place the
// system still has. Nothing else sees where a hidden window is.
//
// Both backends ask this record before each call, so the simulated desktop makes the calls the
// system gets.
#pragma once

#include <optional>

#include "ui/backend_windows.h"

namespace ui {

class WindowChanges {
 public:
  explicit WindowChanges(const WindowStyle& created) : style_(created) {}

  // The style last asked for.
  const WindowStyle& style() const { return style_; }

  // What of a style request must reach the system now: the frame and z-order (styles and the
  // topmost band), the caption, both or neither. A window that is not hidden gets both.
  struct StyleCalls {
    bool frame = false;
    bool caption = false;
    friend bool operator==(const StyleCalls&, const StyleCalls&) = default;
  };
  StyleCalls style(const WindowStyle& style, bool hidden);

  // A move to `frame` (screen coordinates): true when it is to be made now, after the one that
  // waits (take_move); false when it waits, for a hidden window.
  bool move(const Rect& frame, bool hidden);

  // The move that waits, taken from the record: to be made before the window shows or converts a
  // point. None when no move waits.
  std::optional<Rect> take_move();

  // Where the window is for the program: the frame of the move that waits, else `system_frame`,
  // the place the system reports.
  Rect frame_seen(const Rect& system_frame) const { return move_ ? *move_ : system_frame; }

  // Two styles give the window the same frame and z-order: the border, for a bordered window its
  // system menu and boxes, and the topmost band. The caption and the maximized area do not count.
  static bool same_frame(const WindowStyle& a, const WindowStyle& b);

 private:
  WindowStyle style_;  // the style last asked for
  std::optional<Rect> move_;
};

}  // namespace ui
