// The renderer's frames against the golden frames in tests/data, which zavirok-frames' .bgr
// output must match as well (a ctest of its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_pixels.h"
#include "render/full_screen.h"
#include "render/preview.h"

namespace render {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so the caller's size check is
// what reports it. Binary mode keeps pixel bytes that look like line ends from being translated.
std::vector<std::uint8_t> read_golden(const std::string& name) {
  std::ifstream file(std::string(ZAVIROK_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct GoldenFrame {
  const char* file;
  FlagStyle style;
  Mode mode;
};

TEST(GoldenFrames, the_first_frame_of_each_style_and_mode_equals_its_golden_file) {
  const GoldenFrame goldens[] = {
      {"frame-1-red-green.bgr", FlagStyle::red_green, Mode::full_screen},
      {"frame-1-white-red-white.bgr", FlagStyle::white_red_white, Mode::full_screen},
      {"preview-frame-1-red-green.bgr", FlagStyle::red_green, Mode::preview},
      {"preview-frame-1-white-red-white.bgr", FlagStyle::white_red_white, Mode::preview},
  };
  for (const GoldenFrame& golden : goldens) {
    const std::vector<std::uint8_t> expected = read_golden(golden.file);
    // Stops on a missing or short file, because the comparison below is bounded by the drawn
    // frame's size and reads the golden at the same index.
    ASSERT_EQ(expected.size(), 340u * 550u * 3u) << golden.file;
    // Drawing moves the phases on, so each golden starts from a state and a bitmap of its own.
    WaveState state;
    state.build_wave_tables(20, 10);
    ui::Bitmap frame;
    initialise_frame_bitmap(frame);
    if (golden.mode == Mode::preview) {
      set_up_preview(frame, state);
      rasterise_preview_frame(frame, state, golden.style);
    } else {
      rasterise_frame(frame, state, golden.style);
    }
    const std::vector<std::uint8_t> actual = render_test::bytes(frame);
    std::size_t first_difference = 0;
    while (first_difference < actual.size() && actual[first_difference] == expected[first_difference]) {
      ++first_difference;
    }
    // The index reaches the size when no byte differs. Otherwise three bytes make a pixel and 550
    // pixels a row: byte 61140 is pixel 20380, column 30 of row 37.
    EXPECT_EQ(first_difference, actual.size())
        << golden.file << " differs first at pixel (" << first_difference / 3 % 550 << ", "
        << first_difference / 3 / 550 << ")";
  }
}

}  // namespace
}  // namespace render
