/*
 * Turns the argument list into Options in one pass from left to right, stopping at the first error
 * or request for help. Each argument is reduced to a bare name, and options that need a value
 * consume the next argument too. Numbers are read by helpers that return nothing for malformed
 * text, so the caller can word the complaint with the option as the user typed it.
 */
#include "x11/options.h"

#include <algorithm>

namespace x11 {

const std::string_view kHelpText =
    "\n"
    "Waves the Zavirok flag, the picture of the Windows screen saver Zavirok.scr, as an\n"
    "XScreenSaver hack. Every option may also be written with two dashes (--root).\n"
    "\n"
    "  -window          draw in a window of its own, which q, Escape or closing it ends (default)\n"
    "  -root            draw on the root window, or on the window XSCREENSAVER_WINDOW names\n"
    "  -window-id ID    draw into the window ID (decimal or 0x hexadecimal)\n"
    "  -speed MS        milliseconds between frames, 1 to 100 (default 55)\n"
    "  -delay MICROSECONDS\n"
    "                   the same in microseconds, rounded to whole milliseconds and kept to\n"
    "                   1 to 100 ms\n"
    "  -style STYLE     red-green or white-red-white (default)\n"
    "  -display NAME    the X display (default: $DISPLAY)\n"
    "  -help            print this and end\n"
    "\n"
    "SIGTERM or SIGINT ends it at the next frame with status 0.\n";

namespace {

// A run of decimal digits as a number, saturating at `ceiling`; none for anything else.
std::optional<unsigned long long> parse_digits(std::string_view text, unsigned long long ceiling) {
  // Without this, empty text would read as 0, which -delay would accept.
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Capping at each digit keeps long input from overflowing. With a ceiling of 101, "1000" goes
    // 1, 10, 100, 101. The loop still runs to the end, so a later non-digit is refused.
    value = std::min(ceiling, value * 10 + static_cast<unsigned>(c - '0'));
  }
  return value;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The option's name without its one or two leading dashes; empty for an argument that is not an
// option.
std::string_view option_name(std::string_view argument) {
  // Two dashes must be tested first, since such an argument also starts with one. A bare "-" or
  // "--" gives an empty name as well.
  if (argument.starts_with("--")) return argument.substr(2);
  if (argument.starts_with("-")) return argument.substr(1);
  return {};
}

}  // namespace

std::optional<unsigned long> parse_window_id(std::string_view text) {
  constexpr unsigned long kLargestId = 0x1FFFFFFF;
  unsigned long value = 0;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    const std::string_view digits = text.substr(2);
    // Eight hexadecimal digits fill 32 bits, the least an unsigned long holds, so the sum below
    // cannot overflow. Leading zeros count towards the eight.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    for (const char c : digits) {
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return std::nullopt;
      }
      value = value * 16 + static_cast<unsigned long>(digit);
    }
  } else {
    // The ceiling lies one past the largest id, so a number too large stays too large and fails
    // the range check below instead of becoming a valid id.
    const std::optional<unsigned long long> decimal = parse_digits(text, kLargestId + 1ULL);
    if (!decimal) return std::nullopt;
    value = static_cast<unsigned long>(*decimal);
  }
  if (value == 0 || value > kLargestId) return std::nullopt;
  return value;
}

ParsedCommandLine parse_command_line(std::span<const std::string_view> arguments) {
  Options options;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    const std::string_view name = option_name(argument);
    if (name.empty()) {
      return BadCommandLine{argument.starts_with("-") ? "unknown option " + quoted(argument)
                                                      : "unexpected argument " + quoted(argument)};
    }
    // Returns at once: arguments after -help go unchecked, but an error before it has already won.
    if (name == "help") return HelpRequested{};
    if (name == "root") {
      options.target = Target::root;
      continue;
    }
    if (name == "window") {
      options.target = Target::own_window;
      continue;
    }
    // Checked before a value is taken, so an unknown option at the end is called unknown rather
    // than short of a value. It also leaves -display as the sole case for the final else; a new
    // option with a value needs its name here and a branch below.
    if (name != "window-id" && name != "speed" && name != "delay" && name != "style" && name != "display") {
      return BadCommandLine{"unknown option " + quoted(argument)};
    }
    if (index + 1 >= arguments.size()) return BadCommandLine{quoted(argument) + " needs a value"};
    // The next argument is taken whatever it looks like: "-display -root" names a display "-root".
    // Advancing the index keeps the loop from reading the value as an option.
    const std::string_view value = arguments[++index];
    if (name == "window-id") {
      const std::optional<unsigned long> id = parse_window_id(value);
      if (!id)
        return BadCommandLine{quoted(argument) + " wants a window id (decimal or 0x hexadecimal), not " +
                              quoted(value)};
      options.target = Target::given_window;
      options.window_id = *id;
    } else if (name == "speed") {
      // Saturating one above the limit lets the range check refuse large numbers.
      const std::optional<unsigned long long> ms = parse_digits(value, kLongestTickMs + 1);
      if (!ms || *ms < kShortestTickMs || *ms > kLongestTickMs) {
        return BadCommandLine{quoted(argument) + " wants milliseconds from 1 to 100, not " + quoted(value)};
      }
      options.tick_ms = static_cast<int>(*ms);
    } else if (name == "delay") {
      // Microseconds to the nearest millisecond, kept to the range of the speed.
      const std::optional<unsigned long long> microseconds = parse_digits(value, 1000ULL * kLongestTickMs);
      if (!microseconds) return BadCommandLine{quoted(argument) + " wants whole microseconds, not " + quoted(value)};
      // Adding 500 rounds halves up: 1500 becomes 2 ms and 1499 becomes 1. Zero becomes 0 and is
      // then raised to the shortest tick. Unlike -speed, values out of range are clamped, not
      // refused.
      const auto ms = static_cast<int>((*microseconds + 500) / 1000);
      options.tick_ms = std::clamp(ms, kShortestTickMs, kLongestTickMs);
    } else if (name == "style") {
      if (value == "red-green") {
        options.style = FlagStyle::red_green;
      } else if (value == "white-red-white") {
        options.style = FlagStyle::white_red_white;
      } else {
        return BadCommandLine{quoted(argument) + " wants red-green or white-red-white, not " + quoted(value)};
      }
    } else {
      // An empty name is refused because in Options it stands for the DISPLAY variable.
      if (value.empty()) return BadCommandLine{quoted(argument) + " wants a display name"};
      options.display_name = std::string(value);
    }
  }
  return options;
}

}  // namespace x11
