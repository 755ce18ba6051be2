// The dialog manager's keys among a form's child controls: Tab moves on round the visible tab
// stops, Enter and Escape press buttons the forms do not have, every other key is the child's.
#include "ui/dialog_keys.h"

#include <gtest/gtest.h>

#include "ui/backend_windows.h"

namespace {

using Effect = ui::DialogKeys::Effect;

TEST(DialogKeys, tab_moves_on_enter_and_escape_press_nothing_and_the_rest_reach_the_child) {
  EXPECT_EQ(ui::DialogKeys::of_key(ui::kVkTab), Effect::next_tab_stop);
  EXPECT_EQ(ui::DialogKeys::of_key(ui::kVkReturn), Effect::no_button);
  EXPECT_EQ(ui::DialogKeys::of_key(ui::kVkEscape), Effect::no_button);
  for (int key : {ui::kVkLeft, ui::kVkDown, ui::kVkHome, ui::kVkF4, int{'A'}}) {
    EXPECT_EQ(ui::DialogKeys::of_key(key), Effect::to_child) << key;
  }
}

TEST(DialogKeys, the_default_and_cancel_commands_without_a_control_are_the_missing_buttons) {
  EXPECT_TRUE(ui::DialogKeys::is_button_command(1, false));
  EXPECT_TRUE(ui::DialogKeys::is_button_command(2, false));
  EXPECT_FALSE(ui::DialogKeys::is_button_command(1, true)) << "a child's notification with the id 1";
  EXPECT_FALSE(ui::DialogKeys::is_button_command(100, false));
  EXPECT_FALSE(ui::DialogKeys::is_button_command(0, false));
}

TEST(DialogKeys, tab_goes_to_the_next_visible_tab_stop_and_comes_round) {
  const std::vector<bool> stops{true, false, true, false};
  EXPECT_EQ(ui::DialogKeys::next_tab_stop(stops, 0), std::optional<std::size_t>(2));
  EXPECT_EQ(ui::DialogKeys::next_tab_stop(stops, 2), std::optional<std::size_t>(0));
  EXPECT_EQ(ui::DialogKeys::next_tab_stop(stops, 1), std::optional<std::size_t>(2));
  EXPECT_EQ(ui::DialogKeys::next_tab_stop({false, true}, 1), std::optional<std::size_t>(1)) << "the only one";
  EXPECT_EQ(ui::DialogKeys::next_tab_stop({false, false}, 0), std::nullopt);
  EXPECT_EQ(ui::DialogKeys::next_tab_stop({}, 0), std::nullopt);
}

}  // namespace
