// The scroll bar: a horizontal scroll bar whose position the user and the program move.
#pragma once

#include <functional>

#include "ui/windowed_control.h"

namespace ui {

// The step the user made and the position it leads to; the handler may change the position.
using ScrollEvent = std::function<void(Component* sender, ScrollCode code, int& position)>;

// The position always lies within minimum() and the last position the thumb can take (maximum(),
// or maximum() - page_size() + 1 with a page). Each report of the child turns into a position
// here: the arrows move by small_change(), the page area by large_change(), the thumb to where it
// is dragged or released, Home and End to the two ends; the end of a scrolling action keeps the
// position. on_scroll hears of every step with the position kept within the range, and then the
// position is set. on_change runs after every change of the position, by the user or the program.
class ScrollBar : public WindowedControl {
 public:
  ScrollBar(Application& application, Component* owner);

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int position() const { return position_; }
  int small_change() const { return small_change_; }
  int large_change() const { return large_change_; }
  int page_size() const { return page_size_; }

  // A range whose maximum lies below its minimum, or a page larger than the range, is refused
  // with an error and changes nothing.
  void set_minimum(int minimum);
  void set_maximum(int maximum);
  void set_page_size(int page_size);
  // Kept within the range.
  void set_position(int position);
  void set_small_change(int change) { small_change_ = change; }
  void set_large_change(int change) { large_change_ = change; }

  // The position a scroll step leads to from the current position, kept within the range.
  int position_after(ScrollCode code, int thumb_position) const;

  ScrollEvent on_scroll;
  NotifyEvent on_change;

 protected:
  void child_created() override;
  void scroll_event(ScrollCode code, int position) override;

 private:
  int last_position() const;
  int kept_in_range(int position) const;
  void set_range(int minimum, int maximum, int page_size);
  void update_child();

  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  int small_change_ = 1;
  int large_change_ = 1;
  int page_size_ = 0;
};

}  // namespace ui
