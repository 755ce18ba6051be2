// The simulated desktop's child controls: scroll bars and drop-down lists on the program's
// windows, with their tooltips and the keyboard focus among them, driven by the test as a user
// would drive them. A child's window is made when WaitingChildren says, as on Win32; until then
// the desktop has no such child, and a test sees none.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/waiting_children.h"

namespace sim {

class Desktop;

struct Child {
  ui::Handle handle = 0;
  ui::WindowHandle parent = 0;
  ui::ChildKind kind = ui::ChildKind::scroll_bar;
  ui::ChildSink* sink = nullptr;  // not owned
  ui::Rect bounds;                // parent's client coordinates
  bool visible = false;
  bool tab_stop = false;
  ui::FontSpec font;
  // Scroll bars.
  int minimum = 0;
  int maximum = 100;
  int page = 0;
  int position = 0;
  // Drop-down lists.
  std::vector<std::string> items;
  int selection = -1;
  std::string tooltip;
};

class SimControls final : public ui::ControlServices {
 public:
  // `record` writes one entry to the desktop's journal; the desktop answers for the parent windows:
  // which one is active, their visibility, their client origin on the screen, and the cursor.
  SimControls(std::function<void(std::string)> record, const Desktop& desktop);

  // ui::ControlServices
  ui::Handle create_child(ui::WindowHandle parent, ui::ChildKind kind, ui::ChildSink& sink) override;
  void destroy_child(ui::Handle child) override;
  void set_child_bounds(ui::Handle child, const ui::Rect& bounds) override;
  void set_child_visible(ui::Handle child, bool visible) override;
  void set_child_font(ui::Handle child, const ui::FontSpec& font) override;
  void set_tab_stop(ui::Handle child, bool tab_stop) override;
  void set_focus(ui::Handle child) override;
  bool has_focus(ui::Handle child) override;
  void set_scroll_info(ui::Handle bar, int minimum, int maximum, int page, int position) override;
  void set_items(ui::Handle combo, const std::vector<std::string>& items) override;
  void set_selection(ui::Handle combo, int index) override;
  int selection(ui::Handle combo) override;
  void set_tooltip(ui::Handle child, std::string_view text) override;
  ui::Size text_extent(std::string_view text, const ui::FontSpec& font) override;

  // What a test reads: the children whose windows are made.
  std::vector<ui::Handle> children(ui::WindowHandle parent) const;  // in tab order
  // The n-th child of a kind on the parent, or 0.
  ui::Handle find(ui::WindowHandle parent, ui::ChildKind kind, int n = 0) const;
  const Child& child(ui::Handle handle) const;
  // The visible child of `parent` that has the keyboard focus while the parent is active, or 0.
  ui::Handle focus(ui::WindowHandle parent) const;
  // The text of the tooltip shown now: that of the visible child the cursor rests on, if it has
  // one, on a visible parent.
  std::optional<std::string> tooltip_shown() const;
  // The thumb's rectangle in the bar's own coordinates: arrows as wide as the bar is high at
  // each end, a thumb of that width at least.
  ui::Rect thumb_rect(ui::Handle bar) const;

  // What a user does; each notification reaches the control at once (call it from a scripted
  // action while the message loop runs).
  void scroll(ui::Handle bar, ui::ScrollCode code, int thumb_position = 0);
  // Drags the thumb through the positions given and lets it go at the last one:
  // SB_THUMBTRACK for each, SB_THUMBPOSITION, SB_ENDSCROLL.
  void drag_thumb(ui::Handle bar, const std::vector<int>& positions);
  // Drops the list down and picks an entry: CBN_SELCHANGE.
  void pick(ui::Handle combo, int index);

  // The desktop activated the parent: the focus is on the parent itself, none of its children.
  void focus_window(ui::WindowHandle parent) { focused_.erase(parent); }

  // Input the desktop routes here first; true when a child took it. Points are the parent's
  // client coordinates.
  bool key_down(ui::WindowHandle parent, int key);
  bool mouse_down(ui::WindowHandle parent, ui::MouseButton button, ui::Point client);
  bool mouse_up(ui::WindowHandle parent, ui::MouseButton button, ui::Point client);
  bool mouse_move(ui::WindowHandle parent, ui::Point client);

 private:
  // What the program asked for of a child whose window is not made yet.
  struct Asked {
    ui::WindowHandle parent = 0;
    ui::ChildKind kind = ui::ChildKind::scroll_bar;
    ui::ChildSink* sink = nullptr;  // not owned
  };
  // Makes the windows of the parent's children that have none; false when `child` has none after.
  bool make_windows(ui::WindowHandle parent, ui::Handle child);
  void make_window(ui::Handle handle);
  Child& own(ui::Handle handle);
  const Child* find_child(ui::Handle handle) const;
  ui::Handle child_at(ui::WindowHandle parent, ui::Point client) const;
  bool focusable(const Child& child) const;
  std::string name(ui::Handle handle) const;

  std::function<void(std::string)> record_;
  const Desktop& desktop_;
  ui::WaitingChildren waiting_;
  std::map<ui::Handle, Asked> asked_;     // every child the program asked for and has not destroyed
  std::map<ui::Handle, Child> children_;  // those whose windows are made
  std::vector<ui::Handle> order_;         // creation order, which is the tab order
  // The child that has the keyboard focus in each parent window, while that window is active.
  std::map<ui::WindowHandle, ui::Handle> focused_;
  ui::Handle scrolling_ = 0;  // a bar pressed with the mouse until the button goes up
  ui::Handle next_handle_ = 0x8000;
};

}  // namespace sim
