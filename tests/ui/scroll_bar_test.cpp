// The scroll bar's positions: each step of the user, and the program's own changes.
#include "ui/scroll_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/sim/desktop.h"

namespace {

// A scroll bar on a form of its own, with a log of its events. The handlers capture this object,
// so it has to stay where it was built.
struct Bar {
  sim::Desktop desktop;
  ui::Application application{desktop};
  ui::Form& form = application.create_form<ui::Form>();
  ui::ScrollBar bar{application, &form};
  std::vector<std::string> events;

  Bar(int minimum, int maximum, int page, int position) {
    bar.set_parent(&form);
    bar.set_maximum(maximum);
    bar.set_minimum(minimum);
    bar.set_page_size(page);
    bar.set_position(position);
    bar.set_small_change(1);
    bar.set_large_change(10);
    // The handlers are attached after the range and position are set, so a new Bar starts with an
    // empty log.
    bar.on_scroll = [this](ui::Component*, ui::ScrollCode, int& to) {
      events.push_back("scroll " + std::to_string(to));
    };
    bar.on_change = [this](ui::Component*) { events.push_back("change " + std::to_string(bar.position())); };
  }
};

// The thumb value counts in the thumb_track and thumb_position rows; the others pass 0.
struct StepCase {
  int minimum, maximum, page, position;
  ui::ScrollCode code;
  int thumb;
  int expected;
};

TEST(ScrollBar, each_step_leads_to_a_position_within_the_range) {
  using ui::ScrollCode;
  // A step is taken first and then held within the range: with a large change of 10, 55 goes to
  // 65, 95 would reach 105 and stops at 100, and 5 would reach -5 and stops at 1. With a page of
  // 11 the last position is 100 - 11 + 1 = 90, so 85 stops there.
  const StepCase cases[] = {
      {1, 100, 0, 55, ScrollCode::line_left, 0, 54},
      {1, 100, 0, 55, ScrollCode::line_right, 0, 56},
      {1, 100, 0, 55, ScrollCode::page_left, 0, 45},
      {1, 100, 0, 55, ScrollCode::page_right, 0, 65},
      {1, 100, 0, 55, ScrollCode::thumb_track, 12, 12},
      {1, 100, 0, 55, ScrollCode::thumb_position, 99, 99},
      {1, 100, 0, 55, ScrollCode::left, 0, 1},
      {1, 100, 0, 55, ScrollCode::right, 0, 100},
      {1, 100, 0, 55, ScrollCode::end_scroll, 0, 55},
      {1, 100, 0, 5, ScrollCode::page_left, 0, 1},
      {1, 100, 0, 1, ScrollCode::line_left, 0, 1},
      {1, 100, 0, 95, ScrollCode::page_right, 0, 100},
      {1, 100, 0, 55, ScrollCode::thumb_track, -40, 1},
      {1, 100, 0, 55, ScrollCode::thumb_track, 400, 100},
      // With a page, the thumb's last position is maximum - page + 1.
      {0, 100, 11, 85, ScrollCode::page_right, 0, 90},
      {0, 100, 11, 85, ScrollCode::right, 0, 90},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " code " + std::to_string(static_cast<int>(c.code)));
    Bar bar(c.minimum, c.maximum, c.page, c.position);
    // This only computes the position; the exact event list compared below shows that asking moves
    // nothing and runs no handler.
    EXPECT_EQ(bar.bar.position_after(c.code, c.thumb), c.expected);
    bar.desktop.controls().scroll(bar.bar.handle(), c.code, c.thumb);
    EXPECT_EQ(bar.bar.position(), c.expected);
    EXPECT_EQ(bar.desktop.controls().child(bar.bar.handle()).position, c.expected) << "the thumb follows";
    // A scroll is reported even when the bar stays put, as with line_left at 1, but a change is
    // reported only for a new position.
    std::vector<std::string> events{"scroll " + std::to_string(c.expected)};
    if (c.expected != c.position) events.push_back("change " + std::to_string(c.expected));
    EXPECT_EQ(bar.events, events);
  }
}

TEST(ScrollBar, the_program_moving_the_position_runs_on_change_only_when_it_moves) {
  Bar bar(1, 100, 0, 1);
  bar.bar.set_position(1);
  bar.bar.set_position(55);
  bar.bar.set_position(500);
  bar.bar.set_maximum(80);
  // Setting 1 again is silent, 500 is cut to 100, and lowering the maximum to 80 pulls the
  // position down with it. No scroll events appear, because those come from the user's steps.
  EXPECT_EQ(bar.events, (std::vector<std::string>{"change 55", "change 100", "change 80"}));
  EXPECT_EQ(bar.desktop.controls().child(bar.bar.handle()).maximum, 80);
  EXPECT_EQ(bar.desktop.controls().child(bar.bar.handle()).position, 80);
}

TEST(ScrollBar, a_range_that_ends_before_it_begins_is_refused_and_changes_nothing) {
  Bar bar(1, 100, 0, 30);
  EXPECT_THROW(bar.bar.set_maximum(0), ui::Error);
  // The range 1 to 100 holds 100 positions, so a page of 101 does not fit.
  EXPECT_THROW(bar.bar.set_page_size(101), ui::Error);
  EXPECT_EQ(bar.bar.maximum(), 100);
  EXPECT_EQ(bar.bar.page_size(), 0);
  EXPECT_EQ(bar.bar.position(), 30);
}

TEST(ScrollBar, its_hint_is_a_tooltip_only_while_show_hint_is_on) {
  Bar bar(1, 100, 0, 30);
  bar.bar.set_hint("Speed");
  // The hint is kept while it is off, so switching show_hint on below needs no second set_hint.
  EXPECT_EQ(bar.desktop.controls().child(bar.bar.handle()).tooltip, "");
  bar.bar.set_show_hint(true);
  EXPECT_EQ(bar.desktop.controls().child(bar.bar.handle()).tooltip, "Speed");
  bar.bar.set_show_hint(false);
  EXPECT_EQ(bar.desktop.controls().child(bar.bar.handle()).tooltip, "");
}

}  // namespace
