// RingButton on the real Win32 desktop under Wine: a host program shows one button (button_host.cpp);
// the test moves the real cursor and presses the real mouse button with SendInput, reads the
// button's looks back from the screen and counts the clicks by the host's exit status.
#include "desktop_test.h"
#include "saver_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef ZAVIROK_BUTTON_HOST_PATH
#error "the build passes ZAVIROK_BUTTON_HOST_PATH, the path of the button host"
#endif

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 75;
constexpr int kHeight = 25;
constexpr POINT kButtonInClient{40, 30};

// Screen colours as 0xRRGGBB.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBackground = 0x123456;   // the form's $563412
constexpr std::uint32_t kFace = 0xECE9D8;         // face colour $D8E9EC
constexpr std::uint32_t kRestingRing = 0xA6CAF0;  // resting ring colour $F0CAA6
constexpr std::uint32_t kHoveredRing = 0xFAC050;  // hover ring colour $50C0FA
constexpr std::uint32_t kPressedFace = 0xE2E1DA;  // pressed face colour $DAE1E2
constexpr std::uint32_t kTint = 0xB5B4AE;         // R 181, G 180, B 174
constexpr std::uint32_t kShadow = 0xB1AFA2;       // R 177, G 175, B 162: the face at 75%

// The looks of a button 20 pixels wide and 10 high: K black, N the ring colour, F the face colour,
// T the pressed tint, P the pressed face colour, a point the parent's background. A wider or higher button repeats
// the middle columns and rows.
constexpr const char* kResting[] = {
    "..KKKKKKKKKKKKKKKK..", ".KNNNNNNNNNNNNNNNNK.", "KNNNNNNNNNNNNNNNNNNK", "KNNFFFFFFFFFFFFFFNNK",
    "KNNFFFFFFFFFFFFFFNNK", "KNNFFFFFFFFFFFFFFNNK", "KNNFFFFFFFFFFFFFFNNK", "KNNNNNNNNNNNNNNNNNNK",
    ".KNNNNNNNNNNNNNNN.K.", "..KKKKKKKKKKKKKKKK..",
};
constexpr const char* kPressed[] = {
    "..KKKKKKKKKKKKKKKK..", ".KTTTTTTTTTTTTTTTTK.", "KTTTTTTTTTTTTTTTTT.K", "KTTPPPPPPPPPPPPPP..K",
    "KTTPPPPPPPPPPPPPP..K", "KTTPPPPPPPPPPPPPP..K", "KTTPPPPPPPPPPPPPP..K", "KTT................K",
    ".K................K.", "..KKKKKKKKKKKKKKKK..",
};

enum class Look { resting, hovered, pressed };

const char* name_of(Look look) {
  switch (look) {
    case Look::resting:
      return "resting";
    case Look::hovered:
      return "hovered";
    case Look::pressed:
      return "pressed";
  }
  return "?";
}

char picture_key(Look look, int x, int y) {
  const int column = x < 3 ? x : x >= kWidth - 3 ? x - kWidth + 20 : 10;
  const int row = y < 3 ? y : y >= kHeight - 3 ? y - kHeight + 10 : 5;
  return (look == Look::pressed ? kPressed : kResting)[row][column];
}

std::uint32_t color_of(Look look, char key) {
  switch (key) {
    case 'K':
      return kBlack;
    case 'N':
      return look == Look::resting ? kRestingRing : kHoveredRing;
    case 'F':
      return kFace;
    case 'T':
      return kTint;
    case 'P':
      return kPressedFace;
    default:
      return kBackground;
  }
}

// The part of the face where the caption and its shadow lie.
bool in_caption_box(int x, int y) { return x >= 15 && x < 60 && y >= 4 && y < 22; }

// What the screen shows against what the look must be: the frame, ring, face and corners exactly,
// the parent's background around the button; inside the caption box some black glyph pixels, and
// pixels of the shadow's colour when, and only when, the button is hovered.
struct Comparison {
  int mismatches = 0;
  int glyph_pixels = 0;
  int shadow_pixels = 0;
  std::string first_mismatches;

  bool matches(Look look) const {
    // The smoothing of "Ok" in this font leaves no pixel of the shadow's colour by itself.
    return mismatches == 0 && glyph_pixels > 0 && (shadow_pixels > 0) == (look == Look::hovered);
  }
};

Comparison compare(const ScreenPixels& shot, POINT origin, Look look) {
  Comparison result;
  std::ostringstream report;
  const auto mismatch = [&](int x, int y, std::uint32_t expected, std::uint32_t seen) {
    if (++result.mismatches <= 8)
      report << " (" << x << ", " << y << ") " << std::hex << seen << " not " << expected << std::dec << ";";
  };
  for (int y = -2; y < kHeight + 2; ++y) {
    for (int x = -2; x < kWidth + 2; ++x) {
      const std::uint32_t seen = shot.rgb_at(origin.x + x, origin.y + y);
      const bool inside = x >= 0 && x < kWidth && y >= 0 && y < kHeight;
      if (inside && in_caption_box(x, y)) {
        // The glyphs come from the system's font engine, smoothed; only their pure black
        // pixels cast a shadow.
        if (seen == kBlack)
          ++result.glyph_pixels;
        else if (seen == kShadow)
          ++result.shadow_pixels;
        continue;
      }
      const std::uint32_t expected = inside ? color_of(look, picture_key(look, x, y)) : kBackground;
      if (seen != expected) mismatch(x, y, expected, seen);
    }
  }
  result.first_mismatches = report.str();
  return result;
}

// The host program as a child process; ended if it still runs when the object goes.
class ButtonHost {
 public:
  ButtonHost() : process_(windows_path(ZAVIROK_BUTTON_HOST_PATH), "") {}

  // The host's visible form, polled every 10 ms.
  HWND wait_for_window() {
    window_ = process_.wait_for_visible_window(5000ms);
    return window_;
  }

  // The clicks so far, as the form's caption shows them ("Ring button host, clicks: 2").
  int clicks_shown() const {
    char text[128] = {};
    GetWindowTextA(window_, text, sizeof text);
    const std::string caption = text;
    const std::string prefix = "Ring button host, clicks: ";
    return caption.rfind(prefix, 0) == 0 ? std::stoi(caption.substr(prefix.size())) : 0;
  }
  // Polled every 10 ms; then 300 ms more, to see that no further click comes.
  int clicks_after_waiting_for(int expected) {
    wait_until([&] { return clicks_shown() >= expected; }, 3000ms);
    pump_messages_for(300ms);
    return clicks_shown();
  }

  // The button's top-left corner on the screen.
  POINT button_origin() const {
    POINT origin = kButtonInClient;
    ClientToScreen(window_, &origin);
    return origin;
  }
  POINT button_point(int x, int y) const {
    const POINT origin = button_origin();
    return {origin.x + x, origin.y + y};
  }

  // Closes the form and returns the exit status: the number of clicks.
  std::optional<DWORD> close() {
    PostMessageA(window_, WM_CLOSE, 0, 0);
    return process_.wait_for_exit(5000ms);
  }

 private:
  ChildProcess process_;
  HWND window_ = nullptr;
};

class RingButtonOnWine : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_NE(host_.wait_for_window(), nullptr) << "the host's form did not appear";
  }

  // Screenshots of the button, every 20 ms, until one shows the look; the last one's
  // differences are reported when none did.
  ::testing::AssertionResult shows(Look look, std::chrono::milliseconds timeout = 3000ms) {
    const POINT origin = host_.button_origin();
    const RECT area{origin.x - 2, origin.y - 2, origin.x + kWidth + 2, origin.y + kHeight + 2};
    Comparison last;
    const bool seen = wait_until(
        [&] {
          last = compare(capture_screen(area), origin, look);
          return last.matches(look);
        },
        timeout);
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the " << name_of(look) << " look did not show: " << last.mismatches
                                         << " pixels differ;" << last.first_mismatches << " glyph pixels "
                                         << last.glyph_pixels << ", shadow pixels " << last.shadow_pixels;
  }

  // Moves the pointer and waits until the move has settled. Wine's X11 driver makes a SendInput move
  // by warping the X pointer under a short grab of the desktop window. The grab tells the owner of
  // the desktop window, Wine's explorer, that the pointer entered it where it was before the move,
  // and explorer makes that a move of its own back to the old place. The move's other echoes carry
  // the new place, and explorer's echo mostly comes between them (the host then sees new, old,
  // new); but now and then it comes last, and the system keeps the old place while the X pointer is
  // at the new one: the button hears a move back to where the pointer was, and a press goes there.
  // So a move from a place over a window waits for that echo, and when the echo came last, moves
  // the pointer there again: the X pointer is there already, so that move echoes the new place only.
  // Each move is marked in the system's pointer history, where the echoes are found.
  void move_to(POINT point) {
    const POINT from = pointer_;
    const ULONG_PTR mark = next_mark();
    move_mouse_to(point.x, point.y, mark);
    pointer_ = point;
    if (same(from, point) || !over_a_window(from)) return;
    const auto entries_back_from_echo = [&] { return pointer_history_from(from); };
    const bool echoed = wait_until(
        [&] {
          const auto entries = entries_back_from_echo();
          return std::any_of(entries.begin() + (entries.empty() ? 0 : 1), entries.end(),
                             [&](const MOUSEMOVEPOINT& entry) { return entry.dwExtraInfo == mark; });
        },
        3000ms);
    ASSERT_TRUE(echoed) << "no echo of the place the pointer left, (" << from.x << ", " << from.y << ")";
    // Whether the latest entry at the new place is older than the echo.
    const auto latest_here = pointer_history_from(point);
    const auto back_from_echo = entries_back_from_echo();
    const bool echo_came_last =
        !latest_here.empty() &&
        std::any_of(back_from_echo.begin(), back_from_echo.end(), [&](const MOUSEMOVEPOINT& entry) {
          return entry.x == latest_here.front().x && entry.y == latest_here.front().y &&
                 entry.time == latest_here.front().time && entry.dwExtraInfo == latest_here.front().dwExtraInfo;
        });
    if (echo_came_last) move_mouse_to(point.x, point.y, next_mark());
  }
  // A press or release of a mouse button where the last move put the pointer.
  void send_button(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
  }
  void click_left() {
    send_button(MOUSEEVENTF_LEFTDOWN);
    send_button(MOUSEEVENTF_LEFTUP);
  }

  ButtonHost host_;

 private:
  static bool same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
  // Whether a top-level window, not the bare desktop, lies at the place.
  static bool over_a_window(POINT at) {
    const HWND window = WindowFromPoint(at);
    return window != nullptr && GetAncestor(window, GA_ROOT) != GetDesktopWindow() && window != GetDesktopWindow();
  }
  ULONG_PTR next_mark() { return first_mark_ + ++moves_; }

  // The history outlives the test: the marks of this test are its own, from the time it starts
  // and its process.
  const ULONG_PTR first_mark_ =
      static_cast<ULONG_PTR>(GetTickCount64()) << 24 | static_cast<ULONG_PTR>(GetCurrentProcessId() & 0xFFFF) << 8;
  POINT pointer_{0, 0};  // where the last move put the pointer; DesktopTest starts it at (0, 0)
  ULONG_PTR moves_ = 0;
};

TEST_F(RingButtonOnWine, resting_hovered_and_pressed_looks_reach_the_screen_and_the_click_fires_once) {
  EXPECT_TRUE(shows(Look::resting));
  move_to(host_.button_point(8, 12));
  EXPECT_TRUE(shows(Look::hovered));
  send_button(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(shows(Look::pressed));
  send_button(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(shows(Look::hovered));
  EXPECT_EQ(host_.clicks_after_waiting_for(1), 1);
  EXPECT_EQ(host_.close(), std::optional<DWORD>(1));
}

TEST_F(RingButtonOnWine, a_press_released_outside_fires_no_click_and_a_double_click_fires_two) {
  move_to(host_.button_point(8, 12));
  EXPECT_TRUE(shows(Look::hovered));
  send_button(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(shows(Look::pressed));
  // Out of the button with the press held: the leave rests it, but a move handled before that
  // repaint brings the pressed look back, so either look may show until the release.
  move_to(host_.button_point(kWidth + 20, kHeight + 20));
  pump_messages_for(300ms);
  send_button(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(shows(Look::resting));
  EXPECT_EQ(host_.clicks_after_waiting_for(0), 0);
  move_to(host_.button_point(30, 5));
  EXPECT_TRUE(shows(Look::hovered));
  click_left();
  click_left();
  EXPECT_EQ(host_.clicks_after_waiting_for(2), 2);
  EXPECT_TRUE(shows(Look::hovered));
  EXPECT_EQ(host_.close(), std::optional<DWORD>(2));
}

TEST_F(RingButtonOnWine, the_cursor_leaving_the_program_windows_rests_the_hovered_button) {
  move_to(host_.button_point(8, 12));
  EXPECT_TRUE(shows(Look::hovered));
  // One jump far outside the form: the form gets no move message for it.
  move_to({700, 600});
  EXPECT_TRUE(shows(Look::resting, 1000ms));
  EXPECT_EQ(host_.close(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace zavirok::e2e
