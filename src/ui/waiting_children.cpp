/*
 * Holds back what child controls are told until their windows exist. Each setter stores its value
 * through waiting() while the child has no window, and its result tells the caller whether to pass
 * the call on. open() marks a parent's children as having windows; the caller makes those windows
 * and then calls replay() for each, which sends the stored state and discards it.
 */
#include "ui/waiting_children.h"

#include <algorithm>
#include <utility>

namespace ui {

bool WaitingChildren::add(Handle child, WindowHandle parent) {
  const bool open = std::find(open_.begin(), open_.end(), parent) != open_.end();
  // Even a child whose window is made now gets a State, since replay() does nothing without one
  // and the tab stop is sent even at its default.
  children_[child] = {parent, open, State{}};
  return open;
}

void WaitingChildren::remove(Handle child) { children_.erase(child); }

void WaitingChildren::remove_parent(WindowHandle parent) {
  for (auto it = children_.begin(); it != children_.end();) {
    it = it->second.parent == parent ? children_.erase(it) : std::next(it);
  }
  // Otherwise a later parent with the same handle would count as open from the start.
  open_.erase(std::remove(open_.begin(), open_.end(), parent), open_.end());
}

bool WaitingChildren::has_window(Handle child) const {
  const auto it = children_.find(child);
  return it != children_.end() && it->second.has_window;
}

WindowHandle WaitingChildren::parent_of(Handle child) const {
  const auto it = children_.find(child);
  return it == children_.end() ? 0 : it->second.parent;
}

WaitingChildren::State* WaitingChildren::waiting(Handle child) {
  const auto it = children_.find(child);
  if (it == children_.end() || it->second.has_window) return nullptr;
  // add() fills the state and only replay() empties it, so replay() must come after the child is
  // marked as having a window.
  return &*it->second.waiting;
}

bool WaitingChildren::bounds(Handle child, const Rect& bounds) {
  if (State* state = waiting(child)) state->bounds = bounds;
  return has_window(child);
}

bool WaitingChildren::font(Handle child, const FontSpec& font) {
  if (State* state = waiting(child)) state->font = font;
  return has_window(child);
}

bool WaitingChildren::tab_stop(Handle child, bool tab_stop) {
  if (State* state = waiting(child)) state->tab_stop = tab_stop;
  return has_window(child);
}

bool WaitingChildren::scroll_info(Handle bar, int minimum, int maximum, int page, int position) {
  if (State* state = waiting(bar)) state->scroll_info = State::ScrollInfo{minimum, maximum, page, position};
  return has_window(bar);
}

bool WaitingChildren::items(Handle combo, const std::vector<std::string>& items) {
  if (State* state = waiting(combo)) {
    state->items = items;
    // Earlier selections referred to the old entries.
    state->selections.clear();
  }
  return has_window(combo);
}

bool WaitingChildren::selection(Handle combo, int index) {
  if (State* state = waiting(combo)) state->selections.push_back(index);
  return has_window(combo);
}

bool WaitingChildren::tooltip(Handle child, std::string_view text) {
  if (State* state = waiting(child)) state->tooltip = std::string(text);
  return has_window(child);
}

WaitingChildren::Visibility WaitingChildren::visible(Handle child, bool visible) {
  if (State* state = waiting(child)) {
    // Kept as well as reported, so replay() shows the child once its window is made.
    state->visible = visible;
    return {false, visible};
  }
  return {has_window(child), false};
}

std::vector<Handle> WaitingChildren::open(WindowHandle parent) {
  // Recorded even when no child is waiting, so that add() returns true for later ones.
  if (std::find(open_.begin(), open_.end(), parent) == open_.end()) open_.push_back(parent);
  std::vector<Handle> made;
  for (auto& [handle, child] : children_) {
    if (child.parent != parent || child.has_window) continue;
    child.has_window = true;
    made.push_back(handle);
  }
  return made;
}

void WaitingChildren::replay(Handle child, ControlServices& controls) {
  const auto it = children_.find(child);
  if (it == children_.end() || !it->second.waiting) return;
  // Taken out before the calls, so a second replay() sends nothing.
  const State state = *std::exchange(it->second.waiting, std::nullopt);
  if (state.font) controls.set_child_font(child, *state.font);
  if (state.bounds) controls.set_child_bounds(child, *state.bounds);
  controls.set_tab_stop(child, state.tab_stop);
  if (state.scroll_info) {
    const State::ScrollInfo& info = *state.scroll_info;
    controls.set_scroll_info(child, info.minimum, info.maximum, info.page, info.position);
  }
  if (state.items) controls.set_items(child, *state.items);
  // Selections are indexes into the entries, so the entries must be set first.
  for (const int index : state.selections) controls.set_selection(child, index);
  if (!state.tooltip.empty()) controls.set_tooltip(child, state.tooltip);
  if (state.visible) controls.set_child_visible(child, true);
}

}  // namespace ui
