// Which of a top-level window's changes reach the system: while it is hidden, only the parts of a
// style that differ, and its moves wait, the last one winning; a shown window gets everything at
// once.
#include "ui/window_changes.h"

#include <gtest/gtest.h>

namespace {

using Calls = ui::WindowChanges::StyleCalls;

ui::WindowStyle dialog_style() {
  ui::WindowStyle style;
  style.caption = "Zavirok";
  style.topmost = true;
  return style;
}

TEST(WindowChanges, a_hidden_window_gets_only_the_parts_of_a_style_that_differ_from_the_last_request) {
  // The constructor takes the style the window was made with; after that, each style is compared
  // with the request before it. In the result, the first flag stands for the frame with its
  // topmost state, the second for the caption.
  ui::WindowChanges changes{ui::WindowStyle{}};
  ui::WindowStyle style;
  EXPECT_EQ(changes.style(style, true), (Calls{false, false})) << "the style it was made with";
  style.caption = "Zavirok";
  EXPECT_EQ(changes.style(style, true), (Calls{false, true}));
  EXPECT_EQ(changes.style(style, true), (Calls{false, false})) << "asked twice";
  style.topmost = true;
  EXPECT_EQ(changes.style(style, true), (Calls{true, false}));
  // This change asks for no call but is still remembered, as the last line of the test shows by
  // comparing the stored style.
  style.maximized_area = ui::MaximizedArea::whole_monitor;
  EXPECT_EQ(changes.style(style, true), (Calls{false, false})) << "the maximized area is the backend's own";
  style.border = ui::BorderStyle::none;
  EXPECT_EQ(changes.style(style, true), (Calls{true, false}));
  EXPECT_EQ(changes.style(style, false), (Calls{true, true})) << "a shown window gets every request";
  EXPECT_EQ(changes.style(), style);
}

TEST(WindowChanges, the_frame_counts_the_boxes_of_a_bordered_window_only) {
  ui::WindowStyle bordered;
  ui::WindowStyle other = bordered;
  for (bool ui::WindowStyle::*box :
       {&ui::WindowStyle::system_menu, &ui::WindowStyle::minimize_box, &ui::WindowStyle::maximize_box}) {
    other = bordered;
    // Flipping the box makes it differ from its default, whatever that default is.
    other.*box = !(other.*box);
    EXPECT_FALSE(ui::WindowChanges::same_frame(bordered, other));
    ui::WindowStyle borderless = bordered;
    borderless.border = ui::BorderStyle::none;
    // Without a border the same differing box no longer counts, and both styles have the same
    // frame.
    other.border = ui::BorderStyle::none;
    EXPECT_TRUE(ui::WindowChanges::same_frame(borderless, other));
  }
  other = bordered;
  other.topmost = true;
  EXPECT_FALSE(ui::WindowChanges::same_frame(bordered, other));
}

TEST(WindowChanges, a_hidden_windows_moves_wait_and_the_last_is_made_once) {
  ui::WindowChanges changes{dialog_style()};
  const ui::Rect system{0, 0, 136, 38};
  EXPECT_EQ(changes.frame_seen(system), system) << "no move waits yet";
  EXPECT_FALSE(changes.move({201, 0, 337, 38}, true));
  EXPECT_FALSE(changes.move({201, 119, 378, 261}, true));
  // The frame the system reports is passed over in favour of the waiting one until take_move hands
  // that out; afterwards the system's frame counts again.
  EXPECT_EQ(changes.frame_seen(system), (ui::Rect{201, 119, 378, 261}))
      << "a move event while a move waits tells the waiting frame";
  EXPECT_EQ(changes.take_move(), std::optional<ui::Rect>(ui::Rect{201, 119, 378, 261}));
  EXPECT_EQ(changes.take_move(), std::nullopt) << "made once";
  EXPECT_EQ(changes.frame_seen(system), system);
}

TEST(WindowChanges, a_shown_window_moves_at_once) {
  ui::WindowChanges changes{dialog_style()};
  EXPECT_TRUE(changes.move({10, 10, 20, 20}, false));
  EXPECT_EQ(changes.take_move(), std::nullopt);
  EXPECT_FALSE(changes.move({30, 30, 40, 40}, true));
  // A move of a shown window leaves the waiting one in place, so the caller has to take that one
  // and make it before this; the other way round, the window would end at 30, 30 instead of 50,
  // 50.
  EXPECT_TRUE(changes.move({50, 50, 60, 60}, false)) << "the caller makes the waiting one first";
  EXPECT_EQ(changes.take_move(), std::optional<ui::Rect>(ui::Rect{30, 30, 40, 40}));
}

}  // namespace
