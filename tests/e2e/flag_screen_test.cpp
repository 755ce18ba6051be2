// The waving flag of the real /s run on the Wine screen: at (140, 120) a 550 x 340 frame equal,
// byte for byte, to one of the 40 frames of the stored style, and black everywhere else.
//
// The expected frames are computed in this program by the renderer itself (flag_frames.h), with
// the steps zavirok-frames takes; a native test holds them against the exporter's .bgr output.
#include "flag_frames.h"

#include "desktop_test.h"
#include "registry.h"
#include "saver_process.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace zavirok::e2e {
namespace {

using namespace std::chrono_literals;

// Where the saver copies its frame on the form, which covers the screen from (0, 0). Wine's
// screen here is 1024 x 768 and refuses 800 x 600 at 24 bits, so the saver runs at 1024 x 768;
// the frame sits at (140, 120) all the same.
constexpr int kFrameLeft = 140;
constexpr int kFrameTop = 120;

// What one grab of the whole screen shows.
struct Grab {
  int frame = 0;      // the number of the matching frame (1 to 40), 0 for none
  int not_black = 0;  // pixels outside the frame that are not black
  POINT first_not_black{-1, -1};
};

Grab grab_screen(const std::vector<flag_frames::Frame>& frames) {
  const RECT screen = screen_rect();
  const ScreenPixels pixels = capture_screen(screen);
  Grab grab;
  flag_frames::Frame frame(flag_frames::kFrameBytes);
  const std::size_t screen_row = static_cast<std::size_t>(pixels.width) * 3;
  for (int y = 0; y < render::kFrameHeight; ++y) {
    const auto from =
        pixels.bytes.begin() + static_cast<std::ptrdiff_t>(screen_row * static_cast<std::size_t>(kFrameTop + y) +
                                                           static_cast<std::size_t>(kFrameLeft) * 3);
    std::copy(from, from + static_cast<std::ptrdiff_t>(flag_frames::kRowBytes),
              frame.begin() + static_cast<std::ptrdiff_t>(flag_frames::kRowBytes * static_cast<std::size_t>(y)));
  }
  grab.frame = flag_frames::matching_frame(frames, frame);
  const RECT frame_area{kFrameLeft, kFrameTop, kFrameLeft + render::kFrameWidth, kFrameTop + render::kFrameHeight};
  for (int y = screen.top; y < screen.bottom; ++y)
    for (int x = screen.left; x < screen.right; ++x) {
      const POINT at{x, y};
      if (PtInRect(&frame_area, at) || pixels.rgb_at(x, y) == 0) continue;
      if (grab.not_black++ == 0) grab.first_not_black = at;
    }
  return grab;
}

struct FlagCase {
  const char* name;
  std::optional<std::string> stored_style;
  render::FlagStyle drawn;
};
void PrintTo(const FlagCase& flag_case, std::ostream* out) { *out << flag_case.name; }

class FlagOnScreen : public DesktopTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagOnScreen, s_shows_one_of_the_40_frames_of_the_style_at_140_120_on_black_and_the_frames_change) {
  const ScopedSetting style("Zavirok_tip", GetParam().stored_style);
  const std::vector<flag_frames::Frame> frames =
      flag_frames::rendered_frames(GetParam().drawn, flag_frames::Kind::full_screen);

  SaverProcess saver("/s");
  const HWND form = saver.wait_for_visible_window(10s);
  ASSERT_NE(form, nullptr) << "no visible window within 10 s";

  // A grab is one BitBlt of the screen; one that falls while the saver copies a frame can show
  // parts of two frames, so the screen is grabbed again and again until a grab shows a frame of
  // the style on black, and then until one shows another frame. Between grabs wait_until pauses
  // 10 ms; a grab and its check take about 15 ms more under Wine, so the screen is grabbed about
  // every 25 ms while the saver copies a frame every 55 ms.
  std::set<int> frames_seen;
  Grab last;
  int grabs = 0;
  wait_until(
      [&] {
        last = grab_screen(frames);
        ++grabs;
        if (last.frame != 0 && last.not_black == 0) frames_seen.insert(last.frame);
        return frames_seen.size() >= 2;
      },
      10s);
  EXPECT_GE(frames_seen.size(), 1u) << "in " << grabs << " grabs none showed a frame of the style on black; the "
                                    << "last matched frame " << last.frame << " and had " << last.not_black
                                    << " pixels outside the frame not black, the first at (" << last.first_not_black.x
                                    << ", " << last.first_not_black.y << ")";
  EXPECT_GE(frames_seen.size(), 2u) << "the flag did not wave: only one frame was seen in " << grabs << " grabs";

  // End the saver as a user does, so that it gives the desktop back.
  ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == form; }, 3s));
  press_key(VK_ESCAPE);
  EXPECT_EQ(saver.wait_for_exit(5s), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FlagOnScreen,
    ::testing::Values(FlagCase{"red_green_stored", std::string("Red-Green"), render::FlagStyle::red_green},
                      FlagCase{"nothing_stored", std::nullopt, render::FlagStyle::white_red_white}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace zavirok::e2e
