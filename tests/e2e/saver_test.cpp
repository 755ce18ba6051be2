// Zavirok.scr in saver mode on the Wine desktop: what it does to the screen, the cursor and the
// taskbar, and which input ends it.
#include "desktop_test.h"
#include "saver_process.h"
#include "stand_in_taskbar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

// Where the saver copies its 550 x 340 frame on the form; outside it the form is plain black.
constexpr RECT frame_area{140, 120, 140 + 550, 120 + 340};

class SaverMode : public DesktopTest {};

TEST_F(SaverMode, s_covers_the_screen_black_on_top_hides_cursor_and_taskbar_and_shows_the_taskbar_after) {
  StandInTaskbar taskbar(Visibility::shown);
  ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), taskbar.handle()) << "the stand-in is not the taskbar found";
  ASSERT_TRUE(cursor_showing());

  RunningSaver saver("/s");
  ASSERT_NE(saver.form, nullptr) << "no visible window within 10 s";
  EXPECT_TRUE(wait_until([&] { return !taskbar.visible(); }, 3s)) << "the taskbar was not hidden";
  EXPECT_TRUE(wait_until([] { return !cursor_showing(); }, 3s)) << "the cursor was not hidden";

  const WindowFacts form = facts_of(saver.form);
  const RECT screen = screen_rect();
  EXPECT_EQ(form.rect.left, screen.left);
  EXPECT_EQ(form.rect.top, screen.top);
  EXPECT_EQ(form.rect.right, screen.right);
  EXPECT_EQ(form.rect.bottom, screen.bottom);
  EXPECT_EQ(form.style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME), 0) << "the form has a border";
  EXPECT_TRUE(form.topmost) << "the form is not stay-on-top";
  EXPECT_EQ(saver.process.visible_windows().size(), 1u);

  const ScreenPixels pixels = capture_screen(screen);
  int not_black = 0;
  POINT first{-1, -1};
  for (int y = screen.top; y < screen.bottom; ++y)
    for (int x = screen.left; x < screen.right; ++x) {
      const POINT at{x, y};
      if (PtInRect(&frame_area, at) || pixels.rgb_at(x, y) == 0) continue;
      if (not_black++ == 0) first = at;
    }
  EXPECT_EQ(not_black, 0) << "pixels outside the frame that are not black; the first at (" << first.x << ", " << first.y
                          << ")";

  ASSERT_TRUE(saver.in_foreground) << "the form never became the foreground window";
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
  EXPECT_TRUE(wait_until([&] { return taskbar.visible(); }, 3s)) << "the taskbar was not shown again";
  EXPECT_EQ(taskbar.changes(), (std::vector<Visibility>{Visibility::hidden, Visibility::shown}));
  EXPECT_EQ(current_display_mode(), mode_at_start_) << describe(current_display_mode());
}

// With the switch letter p the taskbar is left alone: Wine's own taskbar stays up along the bottom of
// the screen, outside the work area, where a maximized window with a caption and a maximize box
// stops. The form covers the whole screen all the same, above the taskbar. (Wine maximizes a window
// without a maximize box over the whole monitor by itself, so this shows what the user sees, not
// whether the program or Wine decided it.)
TEST_F(SaverMode, p_covers_the_whole_screen_and_the_taskbar_it_leaves_up) {
  const HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  ASSERT_NE(taskbar, nullptr) << "no taskbar: Wine's \"shell\" desktop is not up";
  ASSERT_TRUE(IsWindowVisible(taskbar));
  const RECT screen = screen_rect();
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  ASSERT_LT(work.bottom, screen.bottom) << "the taskbar keeps no strip of the screen out of the work area";
  RECT strip{};
  GetWindowRect(taskbar, &strip);
  IntersectRect(&strip, &strip, &screen);
  ASSERT_FALSE(IsRectEmpty(&strip)) << "the taskbar is off the screen";

  RunningSaver saver("/p");
  ASSERT_NE(saver.form, nullptr) << "no visible window within 10 s";
  EXPECT_TRUE(IsWindowVisible(taskbar)) << "the taskbar went";
  const WindowFacts form = facts_of(saver.form);
  EXPECT_EQ(form.rect.left, screen.left);
  EXPECT_EQ(form.rect.top, screen.top);
  EXPECT_EQ(form.rect.right, screen.right);
  EXPECT_EQ(form.rect.bottom, screen.bottom)
      << "the form stops at " << form.rect.bottom << ", the work area at " << work.bottom;

  const ScreenPixels pixels = capture_screen(strip);
  int not_black = 0;
  for (int y = strip.top; y < strip.bottom; ++y)
    for (int x = strip.left; x < strip.right; ++x)
      if (pixels.rgb_at(x, y) != 0) ++not_black;
  EXPECT_EQ(not_black, 0) << "pixels of the taskbar's place that are not black: the taskbar shows through";

  ASSERT_TRUE(saver.in_foreground);
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

TEST_F(SaverMode, p_without_a_window_leaves_the_taskbar_alone_and_hides_the_cursor) {
  StandInTaskbar taskbar(Visibility::shown);
  ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), taskbar.handle());

  RunningSaver saver("/p");
  ASSERT_NE(saver.form, nullptr) << "no visible window within 10 s";
  EXPECT_TRUE(wait_until([] { return !cursor_showing(); }, 3s)) << "the cursor was not hidden";
  pump_messages_for(300ms);
  EXPECT_TRUE(taskbar.visible());

  ASSERT_TRUE(saver.in_foreground);
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
  pump_messages_for(300ms);
  EXPECT_TRUE(taskbar.visible());
  EXPECT_EQ(taskbar.changes(), std::vector<Visibility>{});
}

struct KeyCase {
  const char* name;
  WORD key;
};
void PrintTo(const KeyCase& key_case, std::ostream* out) { *out << key_case.name; }

class KeyEndsSaver : public DesktopTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEndsSaver, with_status_0) {
  RunningSaver saver("/s");
  ASSERT_NE(saver.form, nullptr);
  ASSERT_TRUE(saver.in_foreground);
  ASSERT_TRUE(saver.process.running());
  press_key(GetParam().key);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEndsSaver,
                         ::testing::Values(KeyCase{"escape", VK_ESCAPE}, KeyCase{"letter_a", 'A'},
                                           KeyCase{"space", VK_SPACE}, KeyCase{"shift", VK_SHIFT}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

class ClickEndsSaver : public DesktopTest, public ::testing::WithParamInterface<MouseButtonCase> {};

TEST_P(ClickEndsSaver, with_status_0) {
  RunningSaver saver("/s");
  ASSERT_NE(saver.form, nullptr);
  pump_messages_for(300ms);
  ASSERT_TRUE(saver.process.running()) << "ended before the click";
  click(GetParam().down, GetParam().up);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClickEndsSaver, ::testing::ValuesIn(kMouseButtons),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Moves are counted in form client coordinates, which here are screen coordinates: the form covers
// the screen from (0, 0). The pointer starts at (0, 0), where the form's first move does not count,
// and drifts right one pixel per move: a move counts each time the pointer is 4 pixels from the
// last counted position (x = 4, 8, ..., 24 are the six counted moves, 28 the seventh), although no
// move is more than 1 pixel from the one before.
// Under Wine a SendInput move from another process reaches the form as three events: the new
// position, the previous one, the new one again. One-pixel steps keep that echo within 3 pixels of
// the last counted position, so it never counts; larger steps would count the echo too.
TEST_F(SaverMode, six_counted_moves_do_not_end_it_and_the_seventh_does) {
  RunningSaver saver("/s");
  ASSERT_NE(saver.form, nullptr);
  const WindowFacts form = facts_of(saver.form);
  ASSERT_EQ(form.rect.left, 0);
  ASSERT_EQ(form.rect.top, 0);

  auto move_to = [](int x) {
    move_mouse_to(x, 0);
    EXPECT_TRUE(wait_until(
        [&] {
          const POINT at = cursor_position();
          return at.x == x && at.y == 0;
        },
        1s))
        << "the pointer did not reach (" << x << ", 0)";
    pump_messages_for(30ms);
  };
  for (int x = 1; x <= 27; ++x) {
    move_to(x);
    ASSERT_TRUE(saver.process.running()) << "ended at x = " << x << ", after " << x / 4 << " counted moves";
  }
  pump_messages_for(500ms);
  ASSERT_TRUE(saver.process.running()) << "ended after six counted moves";
  move_to(28);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0)) << "the seventh counted move did not end it";
}

// A second start, whatever its mode, ends at once while a saver runs. Windows of the second
// process are looked for every 10 ms until it ends.
class SecondStart : public DesktopTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SecondStart, ends_at_once_with_status_0_and_no_window) {
  RunningSaver first("/s");
  ASSERT_NE(first.form, nullptr);

  SaverProcess second(GetParam());
  bool had_window = false;
  const bool ended = wait_until(
      [&] {
        had_window = had_window || !second.windows().empty();
        return !second.running();
      },
      5s);
  ASSERT_TRUE(ended) << "the second start did not end within 5 s";
  EXPECT_EQ(second.wait_for_exit(0ms), std::optional<DWORD>(0));
  EXPECT_FALSE(had_window) << "the second start made a window";
  EXPECT_TRUE(first.process.running()) << "the first saver ended too";
}

INSTANTIATE_TEST_SUITE_P(Modes, SecondStart, ::testing::Values("/s", "/c", ""), [](const auto& test_case) {
  const std::string argument = test_case.param;
  return argument.empty() ? std::string("no_arguments") : argument.substr(1);
});

// A refused switch ends during start-up: no window is shown (looked for every 10 ms), the status is
// 0, and the shutdown still shows the taskbar, which starts hidden here so that the show is seen.
class RefusedSwitch : public DesktopTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedSwitch, ends_at_once_with_status_0_no_window_and_shows_the_taskbar) {
  StandInTaskbar taskbar(Visibility::hidden);
  ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), taskbar.handle());

  SaverProcess saver(GetParam());
  bool had_visible_window = false;
  const bool ended = wait_until(
      [&] {
        had_visible_window = had_visible_window || !saver.visible_windows().empty();
        return !saver.running();
      },
      5s);
  ASSERT_TRUE(ended) << "did not end within 5 s";
  EXPECT_EQ(saver.wait_for_exit(0ms), std::optional<DWORD>(0));
  EXPECT_FALSE(had_visible_window);
  EXPECT_TRUE(wait_until([&] { return taskbar.visible(); }, 3s)) << "the taskbar was not shown";
  EXPECT_EQ(current_display_mode(), mode_at_start_);
}

INSTANTIATE_TEST_SUITE_P(Switches, RefusedSwitch, ::testing::Values("/x", "/1", "s"), [](const auto& test_case) {
  const std::string argument = test_case.param;
  return argument == "s" ? std::string("single_letter_s") : "switch_" + argument.substr(1);
});

}  // namespace
}  // namespace zavirok::e2e
