// The frames the end-to-end tests look for on the Wine screen are computed in-process by
// tests/e2e/flag_frames.h; here they are held against what zavirok-frames writes, so that what the
// e2e tests see is what the exporter gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/flag_frames.h"

namespace {

// What zavirok-frames writes for `arguments` and a .bgr output named after `name`.
std::vector<std::uint8_t> exported_bgr(const std::string& name, const std::string& arguments) {
  const std::string output = std::string(ZAVIROK_TEST_OUTPUT) + "/exporter-frames-" + name + ".bgr";
  std::remove(output.c_str());
  const std::string command = std::string("'") + ZAVIROK_FRAMES_EXPORTER + "' " + arguments + " '" + output + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::uint8_t> written;
  {
    std::ifstream file(output, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::remove(output.c_str());
  return written;
}

struct ExporterCase {
  const char* name;
  const char* arguments;
  render::FlagStyle style;
  flag_frames::Kind kind;
};

// ctest shows a case by its name.
void PrintTo(const ExporterCase& exporter_case, std::ostream* out) { *out << exporter_case.name; }

class ExporterFrames : public ::testing::TestWithParam<ExporterCase> {};

TEST_P(ExporterFrames, the_40_frames_of_the_bgr_output_are_the_in_process_frames) {
  const std::vector<std::uint8_t> written =
      exported_bgr(GetParam().name, std::string("--frames 40 ") + GetParam().arguments);
  ASSERT_EQ(written.size(), 40 * flag_frames::kFrameBytes);

  const std::vector<flag_frames::Frame> frames = flag_frames::rendered_frames(GetParam().style, GetParam().kind);
  ASSERT_EQ(frames.size(), 40u);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const auto begin = written.begin() + static_cast<std::ptrdiff_t>(k * flag_frames::kFrameBytes);
    EXPECT_TRUE(std::equal(frames[k].begin(), frames[k].end(), begin)) << "frame " << k + 1 << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ExporterFrames,
    ::testing::Values(ExporterCase{"full_screen_red_green", "--style red-green", render::FlagStyle::red_green,
                                   flag_frames::Kind::full_screen},
                      ExporterCase{"full_screen_white_red_white", "--style white-red-white",
                                   render::FlagStyle::white_red_white, flag_frames::Kind::full_screen},
                      ExporterCase{"preview_red_green", "--style red-green --preview", render::FlagStyle::red_green,
                                   flag_frames::Kind::preview},
                      ExporterCase{"preview_white_red_white", "--style white-red-white --preview",
                                   render::FlagStyle::white_red_white, flag_frames::Kind::preview}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Both styles in one picture, as the README's animation shows them: each row of frame k is row y
// of Red-Green's frame k followed by row y of White-Red-White's, each style from its own fresh start.
struct SideBySideCase {
  const char* name;
  const char* arguments;
  flag_frames::Kind kind;
};

class ExporterSideBySide : public ::testing::TestWithParam<SideBySideCase> {};

TEST_P(ExporterSideBySide, each_row_is_the_red_green_row_then_the_white_red_white_row) {
  const std::vector<std::uint8_t> written =
      exported_bgr(GetParam().name, std::string("--frames 40 --style both ") + GetParam().arguments);
  ASSERT_EQ(written.size(), 40 * 2 * flag_frames::kFrameBytes);

  const std::vector<flag_frames::Frame> left =
      flag_frames::rendered_frames(render::FlagStyle::red_green, GetParam().kind);
  const std::vector<flag_frames::Frame> right =
      flag_frames::rendered_frames(render::FlagStyle::white_red_white, GetParam().kind);
  for (std::size_t k = 0; k < 40; ++k) {
    flag_frames::Frame expected;
    for (int y = 0; y < render::kFrameHeight; ++y) {
      for (const flag_frames::Frame* frame : {&left[k], &right[k]}) {
        const auto row = frame->begin() + static_cast<std::ptrdiff_t>(flag_frames::kRowBytes) * y;
        expected.insert(expected.end(), row, row + static_cast<std::ptrdiff_t>(flag_frames::kRowBytes));
      }
    }
    const auto begin = written.begin() + static_cast<std::ptrdiff_t>(k * expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), begin)) << "frame " << k + 1 << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExporterSideBySide,
    ::testing::Values(SideBySideCase{"side_by_side_full_screen", "", flag_frames::Kind::full_screen},
                      SideBySideCase{"side_by_side_preview", "--preview", flag_frames::Kind::preview}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
