// The hack's command line: XScreenSaver's spellings, the speed and its microsecond form, the
// style, and what is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "x11/options.h"

namespace x11 {
namespace {

// Takes the arguments by value so a test can pass a braced list. The vector is gone once this
// returns, but the views in it point at characters the caller still holds.
ParsedCommandLine parse(std::vector<std::string_view> arguments) { return parse_command_line(arguments); }

// Fills Options by position, so the arguments must stay in the order of its fields: target, window
// id, tick, style, display name.
Options options_with(Target target, unsigned long window_id, int tick_ms, FlagStyle style,
                     std::string display_name = "") {
  return Options{target, window_id, tick_ms, style, std::move(display_name)};
}

struct AcceptedCase {
  std::vector<std::string_view> arguments;
  Options expected;
};

TEST(HackCommandLine, every_option_in_one_or_two_dashes_gives_the_options_it_names) {
  const FlagStyle wrw = FlagStyle::white_red_white;
  // The first row sets the defaults that the others vary: own window, id 0, 55 ms,
  // white-red-white. "055" must be read as decimal, since octal would give 45. In the row with
  // "0x42" and "--root" the later option changes only the target, and the id stays. "-speed" and
  // "-delay" set the same tick, so 10 ms followed by 30000 microseconds ends as 30.
  const AcceptedCase cases[] = {
      {{}, options_with(Target::own_window, 0, 55, wrw)},
      {{"-window"}, options_with(Target::own_window, 0, 55, wrw)},
      {{"--window"}, options_with(Target::own_window, 0, 55, wrw)},
      {{"-root"}, options_with(Target::root, 0, 55, wrw)},
      {{"--root"}, options_with(Target::root, 0, 55, wrw)},
      {{"-window-id", "0x1a00007"}, options_with(Target::given_window, 0x1a00007, 55, wrw)},
      {{"--window-id", "4194311"}, options_with(Target::given_window, 4194311, 55, wrw)},
      {{"-speed", "1"}, options_with(Target::own_window, 0, 1, wrw)},
      {{"--speed", "100"}, options_with(Target::own_window, 0, 100, wrw)},
      {{"-speed", "055"}, options_with(Target::own_window, 0, 55, wrw)},
      {{"-style", "red-green"}, options_with(Target::own_window, 0, 55, FlagStyle::red_green)},
      {{"--style", "white-red-white"}, options_with(Target::own_window, 0, 55, wrw)},
      {{"-display", ":7"}, options_with(Target::own_window, 0, 55, wrw, ":7")},
      {{"--display", "host:0.1"}, options_with(Target::own_window, 0, 55, wrw, "host:0.1")},
      // The last of several wins, as with XScreenSaver's hacks.
      {{"-root", "-window"}, options_with(Target::own_window, 0, 55, wrw)},
      {{"-window-id", "0x42", "--root"}, options_with(Target::root, 0x42, 55, wrw)},
      {{"-speed", "10", "-delay", "30000"}, options_with(Target::own_window, 0, 30, wrw)},
      {{"--root", "--speed", "20", "--style", "red-green"}, options_with(Target::root, 0, 20, FlagStyle::red_green)},
  };
  for (const AcceptedCase& accepted : cases) {
    const ParsedCommandLine parsed = parse(accepted.arguments);
    // std::get would throw on a variant that holds something else, so this has to end the test
    // first, printing the arguments that failed.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << testing::PrintToString(accepted.arguments);
    EXPECT_EQ(std::get<Options>(parsed), accepted.expected) << testing::PrintToString(accepted.arguments);
  }
}

// Halves round up: 1499 gives 1 and 1500 gives 2. The limits apply after rounding, so 499 becomes
// 0 and is lifted to 1, while 250000 becomes 250 and is lowered to 100. The last value is too big
// for 64 bits, yet it must also end at 100 and not be refused as unreadable.
TEST(HackCommandLine, delay_in_microseconds_is_rounded_to_milliseconds_and_kept_to_1_to_100) {
  const struct {
    std::string_view microseconds;
    int tick_ms;
  } cases[] = {
      {"55000", 55}, {"20000", 20},   {"1499", 1},     {"1500", 2},     {"0", 1},
      {"499", 1},    {"100000", 100}, {"100499", 100}, {"250000", 100}, {"99999999999999999999999", 100},
  };
  for (const auto& delay : cases) {
    const ParsedCommandLine parsed = parse({"-delay", delay.microseconds});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << delay.microseconds;
    EXPECT_EQ(std::get<Options>(parsed).tick_ms, delay.tick_ms) << delay.microseconds;
  }
}

// In the last case the request comes after options that are valid by themselves, so the parser may
// not settle on Options before it has seen the whole line.
TEST(HackCommandLine, help_in_either_spelling_wins_over_everything_around_it) {
  EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse({"-help"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse({"--help"})));
  EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse({"-root", "-speed", "9", "--help"})));
}

// The reason is the full message, compared word for word, so any change of wording in the parser
// has to be made here too.
struct RefusedCase {
  std::vector<std::string_view> arguments;
  std::string_view reason;
};

TEST(HackCommandLine, a_bad_option_or_value_is_refused_with_a_reason_that_names_it) {
  // Messages repeat the option with the dashes that were typed. A value that starts with a dash,
  // as in "-speed" "-5", is still taken as the value and not as another option. "-speed" refuses
  // 101, whereas "-delay" pulls large numbers into range and refuses only what isn't a whole
  // number. Style names are case-sensitive.
  const RefusedCase cases[] = {
      {{"-fps"}, "unknown option '-fps'"},
      {{"---root"}, "unknown option '---root'"},
      {{"-"}, "unknown option '-'"},
      {{"root"}, "unexpected argument 'root'"},
      {{"-root", "extra"}, "unexpected argument 'extra'"},
      {{"-speed"}, "'-speed' needs a value"},
      {{"--window-id"}, "'--window-id' needs a value"},
      {{"-speed", "0"}, "'-speed' wants milliseconds from 1 to 100, not '0'"},
      {{"-speed", "101"}, "'-speed' wants milliseconds from 1 to 100, not '101'"},
      {{"-speed", "-5"}, "'-speed' wants milliseconds from 1 to 100, not '-5'"},
      {{"-speed", "5ms"}, "'-speed' wants milliseconds from 1 to 100, not '5ms'"},
      {{"-speed", ""}, "'-speed' wants milliseconds from 1 to 100, not ''"},
      {{"-delay", "-1"}, "'-delay' wants whole microseconds, not '-1'"},
      {{"-delay", "1e4"}, "'-delay' wants whole microseconds, not '1e4'"},
      {{"-style", "Red-Green"}, "'-style' wants red-green or white-red-white, not 'Red-Green'"},
      {{"--style", "1"}, "'--style' wants red-green or white-red-white, not '1'"},
      {{"-window-id", "window"}, "'-window-id' wants a window id (decimal or 0x hexadecimal), not 'window'"},
      {{"-window-id", "0"}, "'-window-id' wants a window id (decimal or 0x hexadecimal), not '0'"},
      {{"-display", ""}, "'-display' wants a display name"},
  };
  for (const RefusedCase& refused : cases) {
    const ParsedCommandLine parsed = parse(refused.arguments);
    ASSERT_TRUE(std::holds_alternative<BadCommandLine>(parsed)) << testing::PrintToString(refused.arguments);
    EXPECT_EQ(std::get<BadCommandLine>(parsed).reason, refused.reason);
  }
}

// X keeps the top three bits of a 32-bit resource id at zero, so the highest id is 0x1fffffff, or
// 536870911, and one more is refused. Zero is refused in both notations because X uses it for "no
// window". Hexadecimal digits count only after 0x, hence "12a" fails.
TEST(HackCommandLine, window_ids_are_decimal_or_hexadecimal_within_29_bits) {
  EXPECT_EQ(parse_window_id("0x1a00007"), 0x1a00007u);
  EXPECT_EQ(parse_window_id("0X1A00007"), 0x1a00007u);
  EXPECT_EQ(parse_window_id("27262983"), 27262983u);
  EXPECT_EQ(parse_window_id("0x1fffffff"), 0x1fffffffu);
  EXPECT_EQ(parse_window_id("536870911"), 0x1fffffffu);
  for (const std::string_view bad : {"", "0", "0x", "0x0", "0x20000000", "536870912", "99999999999999999999", "12a",
                                     "-3", "0x1g", " 12", "0x123456789"}) {
    EXPECT_EQ(parse_window_id(bad), std::nullopt) << "'" << bad << "'";
  }
}

// What XScreenSaver's settings program passes, read from the hack's zavirok.xml: the command, the
// slider at its ends and default, and every choice of the style list.
TEST(HackCommandLine, every_command_line_the_settings_file_can_make_is_accepted) {
  std::ifstream file(ZAVIROK_HACK_SETTINGS_FILE);
  ASSERT_TRUE(file) << ZAVIROK_HACK_SETTINGS_FILE;
  // The match results and the regex iterators below point into this string, so it must stay alive
  // and unchanged until they are done.
  const std::string xml{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::smatch match;
  // The backslash keeps the bracket and the quote apart; side by side they would end the raw
  // string. The patterns below use the "re" delimiter instead.
  ASSERT_TRUE(std::regex_search(xml, match, std::regex(R"(<command arg="([^"]*)\")"))) << "no <command>";
  // Copied out because the next search overwrites match.
  const std::string command = match[1];
  EXPECT_EQ(command, "--root");
  // The pattern depends on attribute order: id, arg, low, high, default, with the last three one
  // space apart. Reordering them in the XML fails here even though the settings would mean the
  // same.
  ASSERT_TRUE(std::regex_search(
      xml, match,
      std::regex(R"re(<number id="speed"[^>]*arg="([^"]*)"[^>]*low="(\d+)" high="(\d+)" default="(\d+)")re")))
      << "no speed slider";
  const std::string slider = match[1];
  const std::string low = match[2], high = match[3], standard = match[4];
  EXPECT_EQ(low + " " + high + " " + standard, "1 100 55");
  // Starts with the entry for the style that has no arg-set and so adds nothing to the command
  // line.
  std::vector<std::string> choices = {""};
  const std::regex option(R"re(<option id="[^"]*" _label="([^"]*)"(?: arg-set="([^"]*)")?/>)re");
  std::vector<std::string> labels;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), option); it != std::sregex_iterator(); ++it) {
    labels.push_back((*it)[1]);
    // The arg-set group is optional, and matched tells whether it was there. Two labels but one
    // added choice means exactly one style passes an argument.
    if ((*it)[2].matched) choices.push_back((*it)[2]);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"White-Red-White", "Red-Green"}));
  EXPECT_EQ(choices.size(), 2u);

  // Splits at runs of whitespace, so a choice that adds nothing leaves no empty word behind.
  // Quotes get no special treatment.
  const auto split = [](const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
  };
  // Three speeds times two styles make six command lines.
  for (const std::string& value : {low, high, standard}) {
    for (const std::string& choice : choices) {
      std::string slider_argument = slider;
      // Puts the number where the slider's argument has its percent sign. Without one, find gives
      // npos and replace throws, which fails the test.
      slider_argument.replace(slider_argument.find('%'), 1, value);
      std::vector<std::string> words = split(command + " " + slider_argument + " " + choice);
      // These views point into words, which must not change or go away before parsing is over.
      const std::vector<std::string_view> arguments(words.begin(), words.end());
      const ParsedCommandLine parsed = parse_command_line(arguments);
      ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << testing::PrintToString(words);
      const Options& options = std::get<Options>(parsed);
      EXPECT_EQ(options.target, Target::root);
      EXPECT_EQ(options.tick_ms, std::stoi(value));
      // Takes every choice with an argument to be red-green, so a third style needs its own
      // expectation here.
      EXPECT_EQ(options.style, choice.empty() ? FlagStyle::white_red_white : FlagStyle::red_green);
    }
  }
}

}  // namespace
}  // namespace x11
