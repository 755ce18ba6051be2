// Control services: native child windows of the program's windows (scroll bars, drop-down
// lists), their tooltips, the keyboard focus among them, and text measurement for controls that
// size themselves to their text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace ui {

// What a scroll bar reports of the user's action (WM_HSCROLL), by the system's own numbers.
enum class ScrollCode {
  line_left = 0,       // SB_LINELEFT: left arrow, or the left arrow key
  line_right = 1,      // SB_LINERIGHT
  page_left = 2,       // SB_PAGELEFT: a click in the page area left of the thumb, Page Up
  page_right = 3,      // SB_PAGERIGHT
  thumb_position = 4,  // SB_THUMBPOSITION: the thumb was released at a position
  thumb_track = 5,     // SB_THUMBTRACK: the thumb is being dragged
  left = 6,            // SB_LEFT: Home
  right = 7,           // SB_RIGHT: End
  end_scroll = 8,      // SB_ENDSCROLL: the scrolling action is over
};

enum class ChildKind {
  scroll_bar,  // SCROLLBAR, SBS_HORZ
  combo_box,   // COMBOBOX, CBS_DROPDOWNLIST: a list the user picks from, not editable
};

// What a child window reports to its control. Each call is one notification.
class ChildSink {
 public:
  virtual ~ChildSink() = default;
  // WM_HSCROLL. `position` is the thumb's position for thumb_track and thumb_position, and the
  // bar's current position for every other code.
  virtual void scroll_event(ScrollCode code, int position) = 0;
  // CBN_SELCHANGE: the user selected the entry `index` of a drop-down list.
  virtual void selection_change_event(int index) = 0;
};

// The backend contract's calls on child controls. A child's window is made when WaitingChildren
// says: once one of its parent's children is shown, given the focus or asked for its selection.
// Until then each call is kept and the system has no such window; then every child of the parent
// gets its window, in the order the children were asked for, and is told what it was told. No
// notification comes before a child has its window; then only from the message loop.
// The height of a drop-down list's window for a closed field of `field_height`: the window reaches
// down over the list of eight rows that drops down.
constexpr int drop_down_window_height(int field_height) { return field_height + 8 * 16 + 2; }

class ControlServices {
 public:
  virtual ~ControlServices() = default;

  // A child of `parent`, hidden and placed last in the tab order.
  virtual Handle create_child(WindowHandle parent, ChildKind kind, ChildSink& sink) = 0;
  // The child is gone, its tooltip's tool first; no notification of it comes after.
  virtual void destroy_child(Handle child) = 0;
  // Bounds in the parent's client coordinates. A drop-down list's height is that of its closed
  // field, whatever height its font would give the field; the list that drops down comes on top of
  // it, and its window reaches down over that list (drop_down_window_height).
  virtual void set_child_bounds(Handle child, const Rect& bounds) = 0;
  virtual void set_child_visible(Handle child, bool visible) = 0;
  virtual void set_child_font(Handle child, const FontSpec& font) = 0;
  // WS_TABSTOP: Tab reaches the child.
  virtual void set_tab_stop(Handle child, bool tab_stop) = 0;
  // Gives the child the keyboard focus while its parent is the active window; does nothing while
  // it is not (the focus would activate the parent). Makes the parent's children's windows.
  virtual void set_focus(Handle child) = 0;
  // Whether the child has the keyboard focus: its parent is the active window and the focus is on
  // the child.
  virtual bool has_focus(Handle child) = 0;

  // Scroll bars: SetScrollInfo with range, page and position.
  virtual void set_scroll_info(Handle bar, int minimum, int maximum, int page, int position) = 0;

  // Drop-down lists: the entries' texts, and the selected entry (-1 for none).
  virtual void set_items(Handle combo, const std::vector<std::string>& items) = 0;
  virtual void set_selection(Handle combo, int index) = 0;
  // The list's selection as the list itself has it; makes the parent's children's windows.
  virtual int selection(Handle combo) = 0;

  // The text of the tooltip shown while the pointer rests on the child; an empty text removes it.
  virtual void set_tooltip(Handle child, std::string_view text) = 0;

  // The size of a line of text in a font, as the screen draws it.
  virtual Size text_extent(std::string_view text, const FontSpec& font) = 0;
};

}  // namespace ui
