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
  const std::string output = std::string(ZAVIROK_TEST_OUTPUT) + "/exporter-frames-" + GetParam().name + ".bgr";
  std::remove(output.c_str());
  const std::string command =
      std::string("'") + ZAVIROK_FRAMES_EXPORTER + "' --frames 40 " + GetParam().arguments + " '" + output + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::uint8_t> written;
  {
    std::ifstream file(output, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::remove(output.c_str());
  ASSERT_EQ(written.size(), 40 * flag_frames::kFrameBytes);

  const std::vector<flag_frames::Frame> frames = flag_frames::RenderedFrames(GetParam().style, GetParam().kind);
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

}  // namespace
