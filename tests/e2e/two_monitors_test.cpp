// Zavirok.scr on a desktop of two monitors under Wine: the primary, 1024 x 768 at 0,0, shows the
// flag as on one monitor; the second, 800 x 600 at 1024,0, is covered in black for the whole run,
// and input there ends the saver by the form's rules. ctest runs this program only in the
// two-monitor session (label two-monitors; scripts/wine-env --two-monitors makes it).
//
// That session runs Wine on Xephyr, whose two screens are joined by Xinerama. Xephyr refuses
// 800 x 600 at 24 bits as Xvfb does, so the saver runs at 1024 x 768. A move from the second screen
// to the primary lands at x = 799 when aimed at x = 800 or more; the paths below cross only from
// the primary to the second monitor, and every test starts with the pointer at (0, 0).
#include "flag_frames.h"

#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#ifndef ZAVIROK_PREVIEW_HOST_PATH
#error "the build passes ZAVIROK_PREVIEW_HOST_PATH, the path of zavirok_preview_host.exe"
#endif

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

constexpr RECT kPrimary{0, 0, 1024, 768};
constexpr RECT kSecond{1024, 0, 1824, 600};
// Where the saver copies its 550 x 340 frame on the form over the primary.
constexpr RECT kFrameArea{140, 120, 140 + 550, 120 + 340};

bool same_rect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The pixels of an area of the screen that are not black, outside `left_out`; the first of them.
struct NotBlack {
  int count = 0;
  POINT first{-1, -1};
};
NotBlack not_black_in(const ScreenPixels& pixels, const RECT& left_out = RECT{}) {
  NotBlack found;
  for (int y = pixels.top; y < pixels.top + pixels.height; ++y)
    for (int x = pixels.left; x < pixels.left + pixels.width; ++x) {
      const POINT at{x, y};
      if (PtInRect(&left_out, at) || pixels.rgb_at(x, y) == 0) continue;
      if (found.count++ == 0) found.first = at;
    }
  return found;
}

// A window of another program (this test's), painted in one colour, on the second monitor.
class OtherProgramWindow {
 public:
  static constexpr COLORREF kColour = RGB(0x30, 0x90, 0xC0);
  static constexpr std::uint32_t kScreenColour = 0x3090C0;
  static constexpr RECT kRect{1124, 100, 1524, 400};

  OtherProgramWindow() : brush_(CreateSolidBrush(kColour)) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hbrBackground = brush_;
    window_class.lpszClassName = "ZavirokTestOtherProgram";
    RegisterClassA(&window_class);
    window_ = CreateWindowExA(0, "ZavirokTestOtherProgram", "another program", WS_POPUP | WS_VISIBLE, kRect.left,
                              kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  }
  ~OtherProgramWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassA("ZavirokTestOtherProgram", GetModuleHandleA(nullptr));
    DeleteObject(brush_);
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

  HWND handle() const { return window_; }

  // Whether every pixel of the window's area on the screen shows its colour.
  static bool shows() {
    const ScreenPixels pixels = capture_screen(kRect);
    for (int y = kRect.top; y < kRect.bottom; ++y)
      for (int x = kRect.left; x < kRect.right; ++x)
        if (pixels.rgb_at(x, y) != kScreenColour) return false;
    return true;
  }
  // Waits, handling its messages (it paints on them), until the window shows; whether it did.
  static bool shows_within(Milliseconds timeout) {
    return wait_until([] { return shows(); }, timeout);
  }

 private:
  HBRUSH brush_;
  HWND window_ = nullptr;
};

// A saver started on the two monitors: its form over the primary and its cover over the second,
// both visible (within 10 s, looked for every 10 ms), the form in the foreground (3 s more), then
// 300 ms for the start-up input.
struct SaverOnTwoMonitors {
  explicit SaverOnTwoMonitors(const std::string& arguments) : process(arguments) {
    wait_until(
        [this] {
          form = nullptr;
          cover = nullptr;
          for (HWND window : process.visible_windows()) {
            const WindowFacts facts = facts_of(window);
            if (same_rect(facts.rect, kPrimary)) form = window;
            if (same_rect(facts.rect, kSecond)) cover = window;
          }
          return form != nullptr && cover != nullptr;
        },
        10s);
    if (form == nullptr) return;
    in_foreground = wait_until([this] { return GetForegroundWindow() == form; }, 3s);
    pump_messages_for(300ms);
  }
  SaverProcess process;
  HWND form = nullptr;
  HWND cover = nullptr;
  bool in_foreground = false;
};

// Moves the pointer and waits until it is there; then 30 ms for the saver to see the move.
void move_pointer_to(POINT at) {
  move_mouse_on_desktop(at.x, at.y);
  EXPECT_TRUE(wait_until(
      [&] {
        const POINT now = cursor_position();
        return now.x == at.x && now.y == at.y;
      },
      1s))
      << "the pointer did not reach (" << at.x << ", " << at.y << ")";
  pump_messages_for(30ms);
}

class TwoMonitors : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(monitors(), (std::vector<Monitor>{{kPrimary, true}, {kSecond, false}}))
        << "this test needs the two-monitor session of scripts/wine-env --two-monitors";
  }
};

TEST_F(TwoMonitors, s_hides_another_programs_window_on_the_second_monitor_under_black_and_it_shows_again_after) {
  OtherProgramWindow other;
  ASSERT_NE(other.handle(), nullptr);
  ASSERT_TRUE(OtherProgramWindow::shows_within(3s)) << "the other program's window never showed";

  SaverOnTwoMonitors saver("/s");
  ASSERT_NE(saver.form, nullptr) << "no form over the primary within 10 s";
  ASSERT_NE(saver.cover, nullptr) << "no cover over the second monitor within 10 s";
  const WindowFacts cover = facts_of(saver.cover);
  EXPECT_EQ(cover.style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME), 0) << "the cover has a border";
  EXPECT_TRUE(cover.topmost) << "the cover is not stay-on-top";
  EXPECT_EQ(saver.process.visible_windows().size(), 2u);

  NotBlack second;
  EXPECT_TRUE(wait_until(
      [&] {
        second = not_black_in(capture_screen(kSecond));
        return second.count == 0;
      },
      3s))
      << second.count << " pixels of the second monitor are not black; the first at (" << second.first.x << ", "
      << second.first.y << ")";

  ASSERT_TRUE(saver.in_foreground) << "the form never became the foreground window";
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
  EXPECT_TRUE(OtherProgramWindow::shows_within(3s)) << "the other program's window did not show again";
}

// A grab is one BitBlt of the screen; one that falls while the saver copies a frame can show parts
// of two frames, so the primary is grabbed again and again, about every 25 ms (10 ms pause and the
// grab itself) while the saver copies a frame every 55 ms, until grabs have shown two frames of the
// style on black.
TEST_F(TwoMonitors, s_shows_the_flag_byte_for_byte_on_the_primary_while_the_second_monitor_is_black) {
  const ScopedSetting style("Zavirok_tip", std::nullopt);
  const std::vector<flag_frames::Frame> frames =
      flag_frames::rendered_frames(render::FlagStyle::white_red_white, flag_frames::Kind::full_screen);

  SaverOnTwoMonitors saver("/s");
  ASSERT_NE(saver.form, nullptr);
  ASSERT_NE(saver.cover, nullptr);

  std::set<int> frames_seen;
  int matching_frame = 0;
  NotBlack around_frame;
  int grabs = 0;
  wait_until(
      [&] {
        const ScreenPixels pixels = capture_screen(kPrimary);
        ++grabs;
        flag_frames::Frame frame(flag_frames::kFrameBytes);
        const std::size_t screen_row = static_cast<std::size_t>(pixels.width) * 3;
        for (int y = 0; y < render::kFrameHeight; ++y) {
          const auto from = pixels.bytes.begin() +
                            static_cast<std::ptrdiff_t>(screen_row * static_cast<std::size_t>(kFrameArea.top + y) +
                                                        static_cast<std::size_t>(kFrameArea.left) * 3);
          std::copy(from, from + static_cast<std::ptrdiff_t>(flag_frames::kRowBytes),
                    frame.begin() + static_cast<std::ptrdiff_t>(flag_frames::kRowBytes * static_cast<std::size_t>(y)));
        }
        matching_frame = flag_frames::matching_frame(frames, frame);
        around_frame = not_black_in(pixels, kFrameArea);
        if (matching_frame != 0 && around_frame.count == 0) frames_seen.insert(matching_frame);
        return frames_seen.size() >= 2;
      },
      10s);
  EXPECT_GE(frames_seen.size(), 2u) << "in " << grabs << " grabs of the primary " << frames_seen.size()
                                    << " frames of the style showed on black; the last grab matched frame "
                                    << matching_frame << " and had " << around_frame.count
                                    << " pixels outside the frame not black";
  const NotBlack second = not_black_in(capture_screen(kSecond));
  EXPECT_EQ(second.count, 0) << "pixels of the second monitor that are not black; the first at (" << second.first.x
                             << ", " << second.first.y << ")";

  ASSERT_TRUE(saver.in_foreground);
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

class ClickOnTheSecondMonitor : public TwoMonitors, public ::testing::WithParamInterface<MouseButtonCase> {};

TEST_P(ClickOnTheSecondMonitor, ends_the_saver_with_status_0) {
  SaverOnTwoMonitors saver("/s");
  ASSERT_NE(saver.cover, nullptr);
  move_pointer_to({1400, 300});
  ASSERT_TRUE(saver.process.running()) << "ended before the click";
  click(GetParam().down, GetParam().up);
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClickOnTheSecondMonitor, ::testing::ValuesIn(kMouseButtons),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(TwoMonitors, a_key_with_the_pointer_on_the_second_monitor_ends_the_saver_with_status_0) {
  SaverOnTwoMonitors saver("/s");
  ASSERT_NE(saver.cover, nullptr);
  move_pointer_to({1400, 300});
  ASSERT_TRUE(saver.process.running()) << "ended before the key";
  press_key('A');
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0));
}

// Without Wine's virtual desktop a move that SendInput makes from another process reaches the
// saver as one event, so each move below is one event: the saver ends on the last and on none
// before it. The pointer starts at (0, 0), the first counted position.
struct PathCase {
  const char* name;
  std::vector<POINT> moves;
};
void PrintTo(const PathCase& path_case, std::ostream* out) { *out << path_case.name; }

class CountedMoves : public TwoMonitors, public ::testing::WithParamInterface<PathCase> {};

TEST_P(CountedMoves, the_seventh_ends_the_saver_and_six_do_not) {
  SaverOnTwoMonitors saver("/s");
  ASSERT_NE(saver.cover, nullptr);
  const std::vector<POINT>& moves = GetParam().moves;
  for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
    move_pointer_to(moves[i]);
    ASSERT_TRUE(saver.process.running()) << "ended at move " << i + 1 << ", (" << moves[i].x << ", " << moves[i].y
                                         << ")";
  }
  pump_messages_for(500ms);
  ASSERT_TRUE(saver.process.running()) << "ended after six counted moves";
  move_pointer_to(moves.back());
  EXPECT_EQ(saver.process.wait_for_exit(5s), std::optional<DWORD>(0)) << "the seventh counted move did not end it";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CountedMoves,
    ::testing::Values(
        // From (0, 0) on the primary over to the second monitor, then 10 pixels at a time there.
        PathCase{"on_the_second_monitor",
                 {{1100, 300}, {1110, 300}, {1120, 300}, {1130, 300}, {1140, 300}, {1150, 300}, {1160, 300}}},
        // The second move puts the pointer at (500, 300) of the cover's own client area, where the
        // first one left it on the form: it counts because the positions are the screen's.
        PathCase{"from_the_primary_to_the_second_monitor_by_screen_positions",
                 {{500, 300}, {1524, 300}, {1534, 300}, {1544, 300}, {1554, 300}, {1564, 300}, {1574, 300}}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Whether a visible window of the process lies, in part or whole, on the second monitor.
bool has_window_on_the_second_monitor(DWORD process_id) {
  for (HWND window : visible_windows_of(process_id)) {
    RECT overlap{};
    const WindowFacts facts = facts_of(window);
    if (IntersectRect(&overlap, &facts.rect, &kSecond)) return true;
  }
  return false;
}

// The dialog opens on the primary; for a second the second monitor is looked at every 10 ms.
TEST_F(TwoMonitors, c_puts_nothing_on_the_second_monitor) {
  OtherProgramWindow other;
  ASSERT_TRUE(OtherProgramWindow::shows_within(3s));

  SaverProcess dialog("/c");
  const HWND form = dialog.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "the dialog did not open within 10 s";
  bool on_second = false;
  bool covered = false;
  wait_until(
      [&] {
        on_second = on_second || has_window_on_the_second_monitor(dialog.id());
        covered = covered || !OtherProgramWindow::shows();
        return false;
      },
      1s);
  EXPECT_FALSE(on_second) << "the dialog put a window on the second monitor";
  EXPECT_FALSE(covered) << "the other program's window was covered";
  EXPECT_EQ(dialog.visible_windows().size(), 1u);

  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.wait_for_exit(5s), std::optional<DWORD>(0));
}

// The preview host starts the saver with its window's handle, as the display-settings page does;
// for a second the saver's windows and the second monitor are looked at every 10 ms.
TEST_F(TwoMonitors, p_with_a_host_puts_nothing_on_the_second_monitor) {
  OtherProgramWindow other;
  ASSERT_TRUE(OtherProgramWindow::shows_within(3s));

  ChildProcess host(windows_path(ZAVIROK_PREVIEW_HOST_PATH), "/p \"" + saver_path() + "\"");
  HWND host_window = nullptr;
  DWORD saver_id = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        host_window = FindWindowA("ZavirokPreviewHost", nullptr);
        const std::vector<DWORD> savers = savers_started_by(host.id());
        if (!savers.empty()) saver_id = savers.front();
        return host_window != nullptr && saver_id != 0;
      },
      10s))
      << "the host and its saver did not start within 10 s";
  UniqueHandle saver(OpenProcess(SYNCHRONIZE, FALSE, saver_id));
  ASSERT_NE(saver.get(), nullptr);

  bool on_second = false;
  bool covered = false;
  bool saver_window_shown = false;
  wait_until(
      [&] {
        on_second = on_second || has_window_on_the_second_monitor(saver_id);
        saver_window_shown = saver_window_shown || !visible_windows_of(saver_id).empty();
        covered = covered || !OtherProgramWindow::shows();
        return false;
      },
      1s);
  EXPECT_FALSE(on_second) << "the preview put a window on the second monitor";
  EXPECT_FALSE(saver_window_shown) << "the preview showed a window of its own";
  EXPECT_FALSE(covered) << "the other program's window was covered";
  EXPECT_EQ(WaitForSingleObject(saver.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the preview ended early";

  DWORD_PTR result = 0;
  SendMessageTimeoutA(host_window, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result);
  EXPECT_EQ(WaitForSingleObject(saver.get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the preview did not end";
  EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}

}  // namespace
}  // namespace zavirok::e2e
