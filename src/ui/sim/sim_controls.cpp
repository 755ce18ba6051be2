/*
 * Simulates Win32 child controls in memory: the program creates and sets up scroll bars and
 * drop-down lists through the ControlServices methods, which write journal entries and update the
 * Child records in children_. A handle exists before its window does; waiting_ tells each setter
 * whether to act now, and make_window replays what was held back. The user-side methods run the
 * other way, turning keys, clicks and drags into scroll codes or selections for the child's sink.
 * Focus is kept in focused_, one entry per parent, and a mouse scroll in scrolling_; destroy_child
 * has to clear both.
 */
#include "ui/sim/sim_controls.h"

#include <algorithm>
#include <cstdio>

#include "ui/dialog_keys.h"
#include "ui/sim/desktop.h"
#include "ui/sim/font.h"
#include "ui/tooltip_calls.h"

namespace sim {

namespace {

const char* code_name(ui::ScrollCode code) {
  switch (code) {
    case ui::ScrollCode::line_left:
      return "SB_LINELEFT";
    case ui::ScrollCode::line_right:
      return "SB_LINERIGHT";
    case ui::ScrollCode::page_left:
      return "SB_PAGELEFT";
    case ui::ScrollCode::page_right:
      return "SB_PAGERIGHT";
    case ui::ScrollCode::thumb_position:
      return "SB_THUMBPOSITION";
    case ui::ScrollCode::thumb_track:
      return "SB_THUMBTRACK";
    case ui::ScrollCode::left:
      return "SB_LEFT";
    case ui::ScrollCode::right:
      return "SB_RIGHT";
    case ui::ScrollCode::end_scroll:
      return "SB_ENDSCROLL";
  }
  return "?";
}

}  // namespace

SimControls::SimControls(std::function<void(std::string)> record, const Desktop& desktop)
    : record_(std::move(record)), desktop_(desktop) {}

std::string SimControls::name(ui::Handle handle) const { return hex(handle); }

// For callers that need a made window: a handle that was merely asked for is not in children_ and
// ends in stall, which must not return, since the iterator is dereferenced next.
Child& SimControls::own(ui::Handle handle) {
  const auto it = children_.find(handle);
  if (it == children_.end()) stall("the program used a child window that does not exist: " + hex(handle));
  return it->second;
}

const Child* SimControls::find_child(ui::Handle handle) const {
  const auto it = children_.find(handle);
  return it == children_.end() ? nullptr : &it->second;
}

const Child& SimControls::child(ui::Handle handle) const {
  const Child* found = find_child(handle);
  if (found == nullptr) stall("no child window " + hex(handle));
  return *found;
}

// --- ui::ControlServices ------------------------------------------------------------------------

ui::Handle SimControls::create_child(ui::WindowHandle parent, ui::ChildKind kind, ui::ChildSink& sink) {
  const ui::Handle handle = next_handle_++;
  // Has to be filled before waiting_.add, because a true result leads straight to make_window,
  // which reads this entry with at().
  asked_[handle] = {parent, kind, &sink};
  if (waiting_.add(handle, parent)) make_window(handle);
  return handle;
}

bool SimControls::make_windows(ui::WindowHandle parent, ui::Handle child) {
  const Window* window = desktop_.window(parent);
  if (window == nullptr || !window->exists) {
    // With the parent gone, everything asked for on it is dropped, from asked_ and waiting_ alike,
    // so no later call can make those windows.
    for (auto it = asked_.begin(); it != asked_.end();) {
      it = it->second.parent == parent ? asked_.erase(it) : std::next(it);
    }
    waiting_.remove_parent(parent);
    return false;
  }
  for (const ui::Handle handle : waiting_.open(parent)) make_window(handle);
  return waiting_.has_window(child);
}

// Turns an asked-for child into a made one. The children_ entry and the creation record must both
// come before the replay, which calls back into this object's setters: they look the child up with
// own() and write their journal entries after CreateWindowExA.
void SimControls::make_window(ui::Handle handle) {
  const Asked& asked = asked_.at(handle);
  Child created;
  created.handle = handle;
  created.parent = asked.parent;
  created.kind = asked.kind;
  created.sink = asked.sink;
  children_.emplace(handle, created);
  order_.push_back(handle);
  const char* window_class =
      asked.kind == ui::ChildKind::scroll_bar ? "\"SCROLLBAR\", SBS_HORZ" : "\"COMBOBOX\", CBS_DROPDOWNLIST";
  record_(std::string("CreateWindowExA(") + window_class + ", parent " + hex(asked.parent) + ") = " + hex(handle));
  waiting_.replay(handle, *this);
}

void SimControls::destroy_child(ui::Handle child) {
  // Read before waiting_.remove forgets the handle. A child whose window was not made leaves no
  // journal entry and has nothing in children_ or order_ to clean up.
  const bool made = waiting_.has_window(child);
  if (made) set_tooltip(child, "");  // the tool goes before the window
  waiting_.remove(child);
  asked_.erase(child);
  if (!made) return;
  record_("DestroyWindow(" + hex(child) + ")");
  children_.erase(child);
  order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
  for (auto it = focused_.begin(); it != focused_.end();) {
    it = it->second == child ? focused_.erase(it) : std::next(it);
  }
  // Otherwise the next release of the left button would send end_scroll to a handle that own() no
  // longer finds.
  if (scrolling_ == child) scrolling_ = 0;
}

void SimControls::set_child_bounds(ui::Handle child, const ui::Rect& bounds) {
  // The pattern of the setters: waiting_ is told first, and a false result means there is nothing
  // to do on a window now, so neither journal nor Child changes.
  if (!waiting_.bounds(child, bounds)) return;
  Child& target = own(child);
  const int height =
      target.kind == ui::ChildKind::combo_box ? ui::drop_down_window_height(bounds.height()) : bounds.height();
  record_("SetWindowPos(" + hex(child) + ", " + std::to_string(bounds.left) + ", " + std::to_string(bounds.top) + ", " +
          std::to_string(bounds.width()) + ", " + std::to_string(height) + ")");
  // Keeps the bounds as asked for, although a drop-down list's journal entry carries the height
  // from drop_down_window_height; child_at therefore tests against the closed field.
  target.bounds = bounds;
}

void SimControls::set_child_visible(ui::Handle child, bool visible) {
  const ui::WaitingChildren::Visibility visibility = waiting_.visible(child, visible);
  // Showing a child can be what causes the parent's windows to be made. That comes before the
  // ShowWindow entry, since own() below needs the window.
  if (visibility.make_windows) make_windows(waiting_.parent_of(child), child);
  if (!visibility.now) return;
  record_("ShowWindow(" + hex(child) + ", " + (visible ? "SW_SHOWNA" : "SW_HIDE") + ")");
  own(child).visible = visible;
}

void SimControls::set_child_font(ui::Handle child, const ui::FontSpec& font) {
  if (!waiting_.font(child, font)) return;
  record_("SendMessageA(" + hex(child) + ", WM_SETFONT, " + quoted(font.name) + ", " + std::to_string(font.height) +
          ")");
  own(child).font = font;
}

void SimControls::set_tab_stop(ui::Handle child, bool tab_stop) {
  if (!waiting_.tab_stop(child, tab_stop)) return;
  record_("SetWindowLongPtrA(" + hex(child) + ", GWL_STYLE, " + (tab_stop ? "WS_TABSTOP" : "0") + ")");
  own(child).tab_stop = tab_stop;
}

// Makes the child's window first if it has none. When that fails or the parent is not the active
// window, the request is dropped without a journal entry and is not remembered for later
// activation.
void SimControls::set_focus(ui::Handle child) {
  if (!waiting_.has_window(child) && !make_windows(waiting_.parent_of(child), child)) return;
  Child& target = own(child);
  if (desktop_.active_window() != target.parent) return;
  record_("SetFocus(" + hex(child) + ")");
  focused_[target.parent] = child;
}

bool SimControls::has_focus(ui::Handle child) {
  const Child* found = find_child(child);
  return found != nullptr && focus(found->parent) == child;
}

void SimControls::set_scroll_info(ui::Handle bar, int minimum, int maximum, int page, int position) {
  if (!waiting_.scroll_info(bar, minimum, maximum, page, position)) return;
  record_("SetScrollInfo(" + hex(bar) + ", " + std::to_string(minimum) + ", " + std::to_string(maximum) + ", " +
          std::to_string(page) + ", " + std::to_string(position) + ")");
  Child& target = own(bar);
  target.minimum = minimum;
  target.maximum = maximum;
  target.page = page;
  target.position = position;
}

void SimControls::set_items(ui::Handle combo, const std::vector<std::string>& items) {
  if (!waiting_.items(combo, items)) return;
  record_("SendMessageA(" + hex(combo) + ", CB_RESETCONTENT)");
  for (const std::string& item : items) record_("SendMessageA(" + hex(combo) + ", CB_ADDSTRING, " + quoted(item) + ")");
  Child& target = own(combo);
  target.items = items;
  // New contents lose the old selection, so a caller that wants one must set it after the items.
  target.selection = -1;
}

void SimControls::set_selection(ui::Handle combo, int index) {
  if (!waiting_.selection(combo, index)) return;
  record_("SendMessageA(" + hex(combo) + ", CB_SETCURSEL, " + std::to_string(index) + ")");
  Child& target = own(combo);
  // The journal shows the index asked for, while an index outside the list clears the selection: 3
  // in a list of three entries becomes -1. Unlike pick, this does not notify the sink.
  target.selection = index >= 0 && index < static_cast<int>(target.items.size()) ? index : -1;
}

// The list itself knows what a run of selections comes to, so it is asked.
int SimControls::selection(ui::Handle combo) {
  // Asking for the selection may itself make the parent's windows, so that the replayed settings
  // are in the Child before it is read; -1 if they cannot be made.
  if (!waiting_.has_window(combo) && !make_windows(waiting_.parent_of(combo), combo)) return -1;
  return own(combo).selection;
}

void SimControls::set_tooltip(ui::Handle child, std::string_view text) {
  if (!waiting_.tooltip(child, text)) return;
  Child& target = own(child);
  const char* message = nullptr;
  // The choice of call depends on the old text as well as the new one, an empty text meaning that
  // no tool is registered. So target.tooltip may change only after this switch.
  switch (ui::tooltip_call(!target.tooltip.empty(), text)) {
    case ui::TooltipCall::none:
      return;
    case ui::TooltipCall::add_tool:
      message = "TTM_ADDTOOLA";
      break;
    case ui::TooltipCall::update_text:
      message = "TTM_UPDATETIPTEXTA";
      break;
    case ui::TooltipCall::remove_tool:
      message = "TTM_DELTOOLA";
      break;
  }
  record_(std::string("SendMessageA(tooltip, ") + message + ", " + hex(child) + ", \"" + std::string(text) + "\")");
  target.tooltip = std::string(text);
}

ui::Size SimControls::text_extent(std::string_view text, const ui::FontSpec& font) {
  // The qualification is needed: a plain text_extent would find this member function instead of
  // the font's.
  return sim::text_extent(text, font);
}

// --- What a test reads ----------------------------------------------------------------------------

std::vector<ui::Handle> SimControls::children(ui::WindowHandle parent) const {
  std::vector<ui::Handle> out;
  for (ui::Handle handle : order_) {
    // at() is sound here because order_ and children_ gain and lose their handles together.
    if (children_.at(handle).parent == parent) out.push_back(handle);
  }
  return out;
}

ui::Handle SimControls::find(ui::WindowHandle parent, ui::ChildKind kind, int n) const {
  for (ui::Handle handle : children(parent)) {
    // The count goes down on children of the right kind alone: with bar, list, bar on the parent,
    // n = 1 for scroll bars finds the third child.
    if (children_.at(handle).kind == kind && n-- == 0) return handle;
  }
  return 0;
}

bool SimControls::focusable(const Child& child) const { return child.visible && child.tab_stop; }

// A hidden child keeps its entry in focused_ but does not count as focused, so it has the focus
// again once shown, unless the focus moved meanwhile.
ui::Handle SimControls::focus(ui::WindowHandle parent) const {
  if (desktop_.active_window() != parent) return 0;
  const auto it = focused_.find(parent);
  if (it == focused_.end()) return 0;
  const Child* focused = find_child(it->second);
  return focused != nullptr && focused->visible ? it->second : 0;
}

// Where visible children overlap, the one created first wins.
ui::Handle SimControls::child_at(ui::WindowHandle parent, ui::Point client) const {
  for (ui::Handle handle : children(parent)) {
    const Child& candidate = children_.at(handle);
    if (candidate.visible && candidate.bounds.contains(client)) return handle;
  }
  return 0;
}

std::optional<std::string> SimControls::tooltip_shown() const {
  const ui::Point cursor = desktop_.cursor();
  const ui::WindowHandle window = desktop_.window_under(cursor);
  const Window* parent = desktop_.window(window);
  if (parent == nullptr || !parent->exists || !parent->visible) return std::nullopt;
  // The cursor is in screen coordinates, child bounds in client ones: a cursor x of 130 over a
  // client origin of 100 tests x = 30.
  const ui::Handle under = child_at(window, {cursor.x - parent->client_origin.x, cursor.y - parent->client_origin.y});
  if (under == 0 || children_.at(under).tooltip.empty()) return std::nullopt;
  return children_.at(under).tooltip;
}

// For a 200 x 16 bar with range 0 to 99, page 25 and position 30: arrow 16, track 168, thumb 168 *
// 25 / 100 = 42. The last position is 75, so left is 16 + 126 * 30 / 75 = 66 and right 108. At
// position 75 the right edge is 184, touching the right arrow.
ui::Rect SimControls::thumb_rect(ui::Handle bar) const {
  const Child& target = child(bar);
  const int arrow = target.bounds.height();
  const int track = std::max(0, target.bounds.width() - 2 * arrow);
  const int range = target.maximum - target.minimum + 1;
  int thumb = arrow;
  if (target.page > 0 && range > 0) thumb = std::max(arrow / 2, track * target.page / range);
  // On a bar too narrow for its arrows the track is 0, and so is the thumb; this also caps a page
  // larger than the range.
  thumb = std::min(thumb, track);
  const int last = target.page > 0 ? target.maximum - target.page + 1 : target.maximum;
  // At least 1, so that a page covering the whole range does not divide by zero below.
  const int span = std::max(1, last - target.minimum);
  const int left = arrow + (track - thumb) * (target.position - target.minimum) / span;
  return {left, 0, left + thumb, target.bounds.height()};
}

// --- What a user does -----------------------------------------------------------------------------

void SimControls::scroll(ui::Handle bar, ui::ScrollCode code, int thumb_position) {
  Child& target = own(bar);
  const bool thumb = code == ui::ScrollCode::thumb_track || code == ui::ScrollCode::thumb_position;
  const int position = thumb ? thumb_position : target.position;
  record_("WM_HSCROLL(" + hex(bar) + ", " + code_name(code) + ", " + std::to_string(position) + ")");
  target.sink->scroll_event(code, position);
}

void SimControls::drag_thumb(ui::Handle bar, const std::vector<int>& positions) {
  if (positions.empty()) return;
  // Positions 10 and 20 give track 10, track 20, position 20, then the end. Each step looks the
  // bar up again, so it must survive the sink's handling of the earlier ones.
  for (int position : positions) scroll(bar, ui::ScrollCode::thumb_track, position);
  scroll(bar, ui::ScrollCode::thumb_position, positions.back());
  scroll(bar, ui::ScrollCode::end_scroll);
}

void SimControls::pick(ui::Handle combo, int index) {
  Child& target = own(combo);
  if (index < 0 || index >= static_cast<int>(target.items.size())) {
    stall("the list " + hex(combo) + " has no entry " + std::to_string(index));
  }
  focused_[target.parent] = combo;
  // Stored before the sink is called, so that a handler asking for selection() gets the new entry.
  target.selection = index;
  record_("CBN_SELCHANGE(" + hex(combo) + ", " + std::to_string(index) + ")");
  target.sink->selection_change_event(index);
}

// Keys reach the child with the focus, the dialog manager's first (DialogKeys). A scroll bar turns arrows, Page Up and
// Down, Home and End into scroll codes, each followed by the end of the action; a drop-down list moves its selection
// with the arrows, Home and End.
bool SimControls::key_down(ui::WindowHandle parent, int key) {
  const ui::Handle focused = focus(parent);
  // False leaves the key to the caller, as no visible child of an active parent has the focus.
  if (focused == 0) return false;
  switch (ui::DialogKeys::of_key(key)) {
    case ui::DialogKeys::Effect::next_tab_stop: {
      const std::vector<ui::Handle> all = children(parent);
      std::vector<bool> stops;
      // stops runs parallel to all, so the index that next_tab_stop returns can be used in all
      // directly. Without a result the focus stays where it is.
      for (ui::Handle handle : all) stops.push_back(focusable(children_.at(handle)));
      const auto at = static_cast<std::size_t>(std::find(all.begin(), all.end(), focused) - all.begin());
      if (const std::optional<std::size_t> next = ui::DialogKeys::next_tab_stop(stops, at))
        focused_[parent] = all[*next];
      return true;
    }
    case ui::DialogKeys::Effect::no_button:
      return true;
    case ui::DialogKeys::Effect::to_child:
      break;
  }
  Child& target = children_.at(focused);
  if (target.kind == ui::ChildKind::scroll_bar) {
    std::optional<ui::ScrollCode> code;
    switch (key) {
      case ui::kVkLeft:
      case ui::kVkUp:
        code = ui::ScrollCode::line_left;
        break;
      case ui::kVkRight:
      case ui::kVkDown:
        code = ui::ScrollCode::line_right;
        break;
      case ui::kVkPrior:
        code = ui::ScrollCode::page_left;
        break;
      case ui::kVkNext:
        code = ui::ScrollCode::page_right;
        break;
      case ui::kVkHome:
        code = ui::ScrollCode::left;
        break;
      case ui::kVkEnd:
        code = ui::ScrollCode::right;
        break;
      default:
        break;
    }
    if (code) {
      scroll(focused, *code);
      scroll(focused, ui::ScrollCode::end_scroll);
    }
    // Keys that map to no scroll code are still reported as taken.
    return true;
  }
  // With nothing selected (-1), Up and Down both lead to entry 0: max(0, -2) and min(last, 0).
  int next = target.selection;
  const int last = static_cast<int>(target.items.size()) - 1;
  switch (key) {
    case ui::kVkLeft:
    case ui::kVkUp:
      next = std::max(0, next - 1);
      break;
    case ui::kVkRight:
    case ui::kVkDown:
      next = std::min(last, next + 1);
      break;
    case ui::kVkHome:
      next = 0;
      break;
    case ui::kVkEnd:
      next = last;
      break;
    default:
      break;
  }
  // An empty list has last = -1 and picks nothing. A key that does not move the selection, such as
  // Down on the last entry, sends no notification.
  if (last >= 0 && next != target.selection) pick(focused, next);
  return true;
}

// A press on a child focuses it (a tab stop) and, on a scroll bar, scrolls by arrow or page as the
// point lies; the thumb itself is dragged with drag_thumb. The release ends the scrolling action.
bool SimControls::mouse_down(ui::WindowHandle parent, ui::MouseButton button, ui::Point client) {
  const ui::Handle under = child_at(parent, client);
  if (under == 0) return false;
  Child& target = children_.at(under);
  if (target.tab_stop) focused_[parent] = under;
  if (button != ui::MouseButton::left || target.kind != ui::ChildKind::scroll_bar) return true;
  const int x = client.x - target.bounds.left;
  const int arrow = target.bounds.height();
  const ui::Rect thumb = thumb_rect(under);
  // Set before scroll() because the sink may destroy the bar, and destroy_child then clears this;
  // setting it afterwards would bring back a dead handle.
  scrolling_ = under;
  if (x < arrow) {
    scroll(under, ui::ScrollCode::line_left);
  } else if (x >= target.bounds.width() - arrow) {
    scroll(under, ui::ScrollCode::line_right);
  } else if (x < thumb.left) {
    scroll(under, ui::ScrollCode::page_left);
  } else if (x >= thumb.right) {
    scroll(under, ui::ScrollCode::page_right);
  } else {
    // A press on the thumb sends no code, so its release must not send end_scroll either.
    scrolling_ = 0;
  }
  return true;
}

bool SimControls::mouse_up(ui::WindowHandle parent, ui::MouseButton button, ui::Point client) {
  if (scrolling_ != 0 && button == ui::MouseButton::left) {
    const ui::Handle bar = scrolling_;
    // Cleared before the sink runs, so the action is already over for anything the handler does.
    // The release belongs to the pressed bar wherever the pointer is by then.
    scrolling_ = 0;
    scroll(bar, ui::ScrollCode::end_scroll);
    return true;
  }
  return child_at(parent, client) != 0;
}

bool SimControls::mouse_move(ui::WindowHandle parent, ui::Point client) {
  // While a bar is held, moves count as taken even outside every child.
  return scrolling_ != 0 || child_at(parent, client) != 0;
}

}  // namespace sim
