// When the windows of a form's child controls are made, and what each is told then.
//
// Every child window costs the system a window, and the first one of the program loads the common
// controls. So a form's children are made only once one of them is needed: shown, given the
// focus or asked for its selection. Until then each keeps what it was told, and the windows are
// then made in the order the children were, each told the same things in the same order as it
// would have been at once. A child made after that gets its window at once. The full-screen saver
// and the preview, whose controls stay hidden, so make no child window at all.
//
// Both backends ask this record before each call, so the simulated desktop makes the calls the
// system gets.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend_controls.h"

namespace ui {

class WaitingChildren {
 public:
  // A child of `parent` was asked for: true when its window is to be made now, because its
  // parent's children have windows already (and then replayed, as every new window is).
  bool add(Handle child, WindowHandle parent);
  // The child is gone; its window, if it had one, is the caller's to destroy.
  void remove(Handle child);
  // The parent is gone, and its children with it.
  void remove_parent(WindowHandle parent);
  bool known(Handle child) const { return children_.find(child) != children_.end(); }
  bool has_window(Handle child) const;
  WindowHandle parent_of(Handle child) const;  // 0 for a child not known

  // Each call a child gets: true when it is to reach the child's window now; false when the child
  // has no window (or is not known) and what it was told is kept.
  bool bounds(Handle child, const Rect& bounds);
  bool font(Handle child, const FontSpec& font);
  bool tab_stop(Handle child, bool tab_stop);
  bool scroll_info(Handle bar, int minimum, int maximum, int page, int position);
  bool items(Handle combo, const std::vector<std::string>& items);
  bool selection(Handle combo, int index);
  bool tooltip(Handle child, std::string_view text);
  // A child without a window that is shown needs its parent's windows: `make_windows` says so.
  struct Visibility {
    bool now = false;           // the call reaches the child's window now
    bool make_windows = false;  // the parent's children's windows are to be made first
    friend bool operator==(const Visibility&, const Visibility&) = default;
  };
  Visibility visible(Handle child, bool visible);

  // The children of `parent` that have no window, in the order they were asked for, each marked
  // as having one from now on, as are the children asked for later. The caller makes their
  // windows in this order and tells each what it was told with replay().
  std::vector<Handle> open(WindowHandle parent);
  // Tells the child's window, just made, what the child was told while it had none, in the order
  // a child made at once is told it: font, bounds, tab stop, scroll range, entries, each selection
  // since the entries, tooltip, and last its showing.
  void replay(Handle child, ControlServices& controls);

 private:
  // What a child was told before its window was made.
  struct State {
    std::optional<FontSpec> font;
    std::optional<Rect> bounds;
    bool tab_stop = false;
    struct ScrollInfo {
      int minimum, maximum, page, position;
    };
    std::optional<ScrollInfo> scroll_info;  // each call sets all of it
    std::optional<std::vector<std::string>> items;
    std::vector<int> selections;  // asked for since the entries were last set, in order
    std::string tooltip;
    bool visible = false;
  };
  struct Child {
    WindowHandle parent = 0;
    bool has_window = false;
    std::optional<State> waiting;  // what it was told while it had no window, until replayed
  };
  // The child's kept state while it has no window; nullptr when it has one or is not known.
  State* waiting(Handle child);

  std::map<Handle, Child> children_;  // handles grow with each child, so in the order asked for
  std::vector<WindowHandle> open_;    // parents whose children have windows
};

}  // namespace ui
