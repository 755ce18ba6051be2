/*
 * Keeps a position inside its range and mirrors both to the child window. User steps arrive in
 * scroll_event(), program changes through the setters, and both change the position through
 * set_position(), which updates the child before it runs on_change. Values set before the child
 * exists are stored, and child_created() sends them.
 */
#include "ui/scroll_bar.h"

#include <algorithm>

#include "ui/application.h"

namespace ui {

ScrollBar::ScrollBar(Application& application, Component* owner)
    : WindowedControl(application, owner, ChildKind::scroll_bar) {
  set_bounds(0, 0, 121, 16);
}

int ScrollBar::last_position() const {
  // The position is the thumb's first unit, so with range 0 to 100 and page 10 the last one is 91,
  // where the thumb covers 91 to 100.
  return page_size_ > 0 ? std::max(minimum_, maximum_ - page_size_ + 1) : maximum_;
}

int ScrollBar::kept_in_range(int position) const { return std::clamp(position, minimum_, last_position()); }

void ScrollBar::set_range(int minimum, int maximum, int page_size) {
  if (maximum < minimum) throw Error("Scroll bar property out of range");
  if (page_size < 0 || page_size > maximum - minimum + 1) throw Error("Scroll bar property out of range");
  minimum_ = minimum;
  maximum_ = maximum;
  page_size_ = page_size;
  // Shrinking 0 to 100 down to 0 to 50 moves position 80 to 50 and runs on_change; otherwise only
  // the child needs the new range.
  const int kept = kept_in_range(position_);
  if (kept != position_) {
    set_position(kept);
  } else {
    update_child();
  }
}

void ScrollBar::set_minimum(int minimum) { set_range(minimum, maximum_, page_size_); }
void ScrollBar::set_maximum(int maximum) { set_range(minimum_, maximum, page_size_); }
void ScrollBar::set_page_size(int page_size) { set_range(minimum_, maximum_, page_size); }

void ScrollBar::set_position(int position) {
  const int kept = kept_in_range(position);
  if (kept == position_) return;
  position_ = kept;
  update_child();
  if (on_change) on_change(this);
}

int ScrollBar::position_after(ScrollCode code, int thumb_position) const {
  // Computed in 64 bits so that a step from either end of the int range cannot overflow.
  long long next = position_;
  switch (code) {
    case ScrollCode::line_left:
      next -= small_change_;
      break;
    case ScrollCode::line_right:
      next += small_change_;
      break;
    case ScrollCode::page_left:
      next -= large_change_;
      break;
    case ScrollCode::page_right:
      next += large_change_;
      break;
    case ScrollCode::thumb_position:
    case ScrollCode::thumb_track:
      next = thumb_position;
      break;
    case ScrollCode::left:
      next = minimum_;
      break;
    case ScrollCode::right:
      next = maximum_;
      break;
    case ScrollCode::end_scroll:
      break;
  }
  // From 85, a page step of 10 with a last position of 91 gives 95, clamped to 91. The same clamp
  // lowers maximum_ when there is a page.
  return static_cast<int>(std::clamp<long long>(next, minimum_, last_position()));
}

void ScrollBar::scroll_event(ScrollCode code, int position) {
  application().dispatch([&] {
    int next = position_after(code, position);
    if (on_scroll) on_scroll(this, code, next);
    // The handler may have left a value outside the range in next; set_position() clamps it.
    set_position(next);
  });
}

void ScrollBar::child_created() { update_child(); }

void ScrollBar::update_child() {
  if (handle() != 0) services().set_scroll_info(handle(), minimum_, maximum_, page_size_, position_);
}

}  // namespace ui
