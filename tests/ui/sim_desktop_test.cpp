// The simulated desktop itself: a run that cannot go on says why instead of hanging; its monitors
// follow the display mode as Windows' do, and windows on any of them get their input.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/screen.h"
#include "ui/sim/desktop.h"
#include "ui/timer.h"

namespace {

// Runs the loop until the desktop gives up and returns its reason. A loop that ends normally gives
// an empty string, so a test expecting a reason fails then.
std::string stall_message(ui::Application& application) {
  try {
    application.run();
  } catch (const sim::Stalled& stalled) {
    return stalled.message;
  }
  return "";
}

// A timer enabled with a handler but an interval of 0 never ticks, so there is nothing to wait for.
TEST(SimulatedDesktop, a_message_loop_with_nothing_to_wait_for_stalls_with_its_reason) {
  const struct {
    const char* what;
    bool timer_at_interval_0;
  } cases[] = {
      {"no timer", false},
      {"a timer enabled at interval 0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Desktop desktop;
    ui::Application application(desktop);
    ui::Form& form = application.create_form<ui::Form>();
    // Left empty in the first row, so that no timer object exists there at all.
    std::optional<ui::Timer> timer;
    int ticks = 0;
    if (c.timer_at_interval_0) {
      timer.emplace(application, &form);
      // A tick would end the loop, rather than leave it ticking at time 0.
      timer->set_on_timer([&](ui::Component*) {
        ++ticks;
        application.terminate();
      });
      timer->set_interval(0);
      // The timer counts as enabled even at interval 0, so the stall below cannot be put down to a
      // disabled timer.
      ASSERT_TRUE(timer->enabled());
    }
    EXPECT_EQ(stall_message(application),
              "the message loop would wait forever: no timer runs and no input is scripted");
    // The stall is noticed at once: virtual time has not moved, no tick has run and no system
    // timer was opened.
    EXPECT_EQ(desktop.now(), 0u);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(desktop.open_timers(), 0);
  }
}

TEST(SimulatedDesktop, a_loop_that_only_ticks_stalls_at_the_time_limit) {
  sim::Desktop desktop;
  desktop.set_time_limit(1000);
  ui::Application application(desktop);
  ui::Form& form = application.create_form<ui::Form>();
  ui::Timer timer(application, &form);
  int ticks = 0;
  timer.set_interval(100);
  timer.set_on_timer([&](ui::Component*) { ++ticks; });
  EXPECT_EQ(stall_message(application), "virtual time limit of 1000 ms reached in the message loop");
  // Ticks come at 100, 200 and so on up to 1000, so the one that falls exactly on the limit still
  // runs.
  EXPECT_EQ(ticks, 10);
}

TEST(SimulatedDesktop, time_moves_only_to_the_next_timer_or_scripted_action) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  ui::Form& form = application.create_form<ui::Form>();
  ui::Timer timer(application, &form);
  std::vector<std::uint64_t> seen;
  timer.set_interval(55);
  timer.set_on_timer([&](ui::Component*) { seen.push_back(desktop.now()); });
  // The added 1000000 marks the scripted action in the shared list, so 1000120 means the action at
  // 120 and not a tick.
  desktop.at(120, [&] { seen.push_back(1000000 + desktop.now()); });
  desktop.at(170, [&] { application.terminate(); });
  application.run();
  // The ticks fall at multiples of 55 with the action between the second and third; the loop ends
  // at 170, before the tick due at 220.
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{55, 110, 1000120, 165}));
}

// --- Monitors -----------------------------------------------------------------------------------

ui::DisplayModeRecord mode_record(int width, int height, int bits) {
  ui::DisplayModeRecord mode;
  mode.fields = ui::kDmBitsPerPel | ui::kDmPelsWidth | ui::kDmPelsHeight;
  mode.bits_per_pixel = static_cast<std::uint32_t>(bits);
  mode.pixels_width = static_cast<std::uint32_t>(width);
  mode.pixels_height = static_cast<std::uint32_t>(height);
  return mode;
}

TEST(SimulatedMonitors, a_mode_change_resizes_the_primary_at_0_0_and_leaves_the_others_where_they_are) {
  sim::Desktop desktop;
  // Rectangles are given as left, top, right, bottom, so this monitor is 1280 wide and 1024 high
  // and starts above the primary, at negative coordinates.
  const ui::Monitor left{{-1280, -200, 0, 824}, false};
  const ui::Monitor right{{1024, 0, 1824, 600}, false};
  desktop.set_monitors({left, {{0, 0, 1024, 768}, true}, right});
  const ui::DisplayModeRecord mode = mode_record(800, 600, 24);
  // With the test flag the mode is only tried out, so the primary must still be 1024 by 768
  // afterwards.
  desktop.system().change_display_settings(&mode, ui::kCdsFullscreen | ui::kCdsTest);
  EXPECT_EQ(desktop.monitor_table()[1].bounds, (ui::Rect{0, 0, 1024, 768})) << "a test changes nothing";
  desktop.system().change_display_settings(&mode, ui::kCdsFullscreen);
  // The primary shrinks to 800 wide while the right monitor still begins at 1024, so a gap opens
  // between them.
  EXPECT_EQ(desktop.monitor_table(), (std::vector<ui::Monitor>{left, {{0, 0, 800, 600}, true}, right}));
  EXPECT_EQ(desktop.system().monitors(), desktop.monitor_table());
  // A null mode brings back the primary's size from before the change.
  desktop.system().change_display_settings(nullptr, 0);
  EXPECT_EQ(desktop.monitor_table(), (std::vector<ui::Monitor>{left, {{0, 0, 1024, 768}, true}, right}));
  // One entry is expected although the table is read several times: monitor_table looks at the
  // simulation directly, and only monitors() is a recorded system call.
  EXPECT_EQ(desktop.journal().calls({"EnumDisplayMonitors"}),
            std::vector<std::string>{"EnumDisplayMonitors(NULL, NULL) = TRUE: {-1280, -200, 0, 824}, {0, 0, 800, 600, "
                                     "primary}, {1024, 0, 1824, 600}"});
}

TEST(SimulatedMonitors, a_list_the_system_cannot_give_is_none) {
  sim::Desktop desktop;
  EXPECT_EQ(desktop.system().monitors(), (std::vector<ui::Monitor>{{{0, 0, 1024, 768}, true}}));
  desktop.fail_monitor_queries();
  // A failed query gives no list at all, which a caller can tell from a list with no monitors in
  // it.
  EXPECT_EQ(desktop.system().monitors(), std::nullopt);
  EXPECT_EQ(desktop.journal().calls({"EnumDisplayMonitors"}).back(), "EnumDisplayMonitors(NULL, NULL) = FALSE");
}

// Windows sends WM_DISPLAYCHANGE to every top-level window while the mode change runs; a change
// the user makes arrives among the other messages.
TEST(SimulatedMonitors, every_window_hears_of_a_mode_change_at_once_and_of_the_user_s_change_in_its_turn) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  ui::Form& shown = application.create_form<ui::Form>();
  // This form is never shown, yet it has to hear of the changes just as the visible one does.
  ui::Form& hidden = application.create_form<ui::Form>();
  shown.show();
  int changes[2] = {0, 0};
  shown.on_display_change = [&](ui::Component*) { ++changes[0]; };
  hidden.on_display_change = [&](ui::Component*) { ++changes[1]; };

  const ui::DisplayModeRecord refused = mode_record(1600, 1200, 32);
  desktop.system().change_display_settings(&refused, ui::kCdsFullscreen);
  EXPECT_EQ(changes[0] + changes[1], 0) << "a refused mode is no change";
  const ui::DisplayModeRecord mode = mode_record(800, 600, 24);
  // No messages are processed before the counts are checked, so both handlers must have run inside
  // this call.
  desktop.system().change_display_settings(&mode, ui::kCdsFullscreen);
  EXPECT_EQ(changes[0], 1);
  EXPECT_EQ(changes[1], 1);

  // This change is queued instead: the counts stay at 1 until process_messages runs, and then each
  // rises to 2.
  desktop.change_monitors({{{0, 0, 800, 600}, true}, {{800, 0, 1600, 600}, false}});
  EXPECT_EQ(changes[0], 1) << "not before the program takes its messages";
  application.process_messages();
  EXPECT_EQ(changes[0], 2);
  EXPECT_EQ(changes[1], 2);
  EXPECT_EQ(desktop.monitor_table().size(), 2u);
}

TEST(SimulatedMonitors, a_window_left_of_and_above_the_primary_is_found_there_and_gets_its_input) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  ui::Form& form = application.create_form<ui::Form>();
  // Without a border the client area starts at the window's own corner, so client point 10, 20 is
  // screen point -790, -80.
  form.set_border_style(ui::BorderStyle::none);
  form.set_bounds(-800, -100, 800, 600);
  form.show();
  std::vector<ui::Point> downs;
  std::vector<ui::Point> moves;
  form.on_mouse_down = [&](ui::Component*, ui::MouseButton, int x, int y) { downs.push_back({x, y}); };
  form.on_mouse_move = [&](ui::Component*, int x, int y) { moves.push_back({x, y}); };

  EXPECT_EQ(desktop.windows().window_at({-800, -100}), form.handle());
  // The window covers -800 up to but not including 0 across, and -100 up to but not including 500
  // down. This is its last pixel, and x = 0 in the next check is already outside.
  EXPECT_EQ(desktop.windows().window_at({-1, 499}), form.handle());
  EXPECT_EQ(desktop.windows().window_at({0, 0}), 0u);
  EXPECT_EQ(desktop.windows().window_at({-801, 0}), 0u);
  EXPECT_EQ(form.client_to_screen({10, 20}), (ui::Point{-790, -80}));

  desktop.click({-790, -80});
  desktop.move_mouse({-1, -1});
  desktop.click({5, 5});  // beside the window: nobody's
  application.process_messages();
  EXPECT_EQ(downs, (std::vector<ui::Point>{{10, 20}}));
  // A click moves the mouse there first, so the first click appears in both lists. The plain move
  // gives -1 + 800 = 799 and -1 + 100 = 99, and the click at 5, 5 adds nothing.
  EXPECT_EQ(moves, (std::vector<ui::Point>{{10, 20}, {799, 99}}));
}

TEST(SimulatedWindows, a_window_creation_made_to_fail_raises_the_error_windows_gives_and_the_next_one_works) {
  sim::Desktop desktop;
  ui::Application application(desktop);
  // Creations are counted from 1, so the first form succeeds and the second one fails.
  desktop.fail_window_creation(2);
  application.create_form<ui::Form>();
  // The window is created while the form is being constructed, so the error leaves the constructor
  // and no second form exists.
  EXPECT_THROW(ui::Form second(application), ui::Error);
  ui::Form third(application);
  EXPECT_NE(third.handle(), 0u);
  // Three calls in all: the first form's, the failed one and the third form's, so the failure is
  // not retried.
  EXPECT_EQ(desktop.journal().calls({"CreateWindowExA"}).size(), 3u);
  EXPECT_EQ(desktop.journal().calls({"CreateWindowExA"})[1], "CreateWindowExA() = NULL");
}

}  // namespace
