// The hack's texts that state the product's numbers: its help, its complaint about a speed and
// the settings file XScreenSaver reads, each against the one place those numbers are kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render/stage.h"
#include "x11/options.h"

namespace {

// Checks that the numbers in the help, in the speed complaint and in the settings file agree with
// the tick intervals kept in render. The helper builds the range in the wording that the help and
// the complaint share, so a change to either constant shows up as a text not found.
std::string range_text() {
  return std::to_string(render::kFastestTickInterval) + " to " + std::to_string(render::kSlowestTickInterval);
}

TEST(HackStageNumbers, help_gives_the_range_and_the_default_speed) {
  const std::string help(x11::kHelpText);
  EXPECT_NE(help.find(range_text() + " (default " + std::to_string(render::kDefaultTickInterval) + ")"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find(range_text() + " ms"), std::string::npos) << "the -delay line\n" << help;
}

TEST(HackStageNumbers, a_speed_out_of_range_is_refused_with_the_range) {
  // One above the slowest interval is the nearest value that must be refused. The string has a
  // name because the arguments below only view it.
  const std::string speed = std::to_string(render::kSlowestTickInterval + 1);
  const std::vector<std::string_view> arguments = {"-speed", speed};
  const x11::ParsedCommandLine parsed = x11::parse_command_line(arguments);
  ASSERT_TRUE(std::holds_alternative<x11::BadCommandLine>(parsed));
  // The comma ends the upper number, so a longer number that starts with the same digits does not
  // match.
  EXPECT_NE(std::get<x11::BadCommandLine>(parsed).reason.find("from " + range_text() + ","), std::string::npos)
      << std::get<x11::BadCommandLine>(parsed).reason;
}

TEST(HackStageNumbers, settings_file_slider_spans_the_range_at_the_default) {
  std::ifstream file(ZAVIROK_HACK_SETTINGS_FILE);
  ASSERT_TRUE(file) << ZAVIROK_HACK_SETTINGS_FILE;
  const std::string xml{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::smatch match;
  // Other attributes may stand between id and low, but low, high and default must follow each
  // other in this order with single spaces. The match points into xml, which has to outlive it.
  ASSERT_TRUE(std::regex_search(xml, match,
                                std::regex(R"re(<number id="speed"[^>]*low="(\d+)" high="(\d+)" default="(\d+)")re")))
      << "no speed slider";
  // Low is the fastest speed, since a shorter interval means quicker frames.
  EXPECT_EQ(std::stoi(match[1]), render::kFastestTickInterval);
  EXPECT_EQ(std::stoi(match[2]), render::kSlowestTickInterval);
  EXPECT_EQ(std::stoi(match[3]), render::kDefaultTickInterval);
}

}  // namespace
