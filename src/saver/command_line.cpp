/*
 * Turns the raw command line into the choices a run depends on. The line is split, the first two
 * arguments after the program's name are kept, and the first one's second character picks the mode
 * and the taskbar switch. The functions share no state; each works from its input alone.
 */
#include "saver/command_line.h"

namespace saver {

namespace {

// The cast keeps characters above 0x7F from turning negative where char is signed, which would
// make them blanks.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

char switch_letter(std::string_view first_argument) { return first_argument.size() >= 2 ? first_argument[1] : '\0'; }

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && is_blank(line[i])) ++i;
    if (i >= n) break;
    std::string argument;
    while (i < n && !is_blank(line[i])) {
      // Quotes may open in mid-argument without splitting it: a"b c"d gives ab cd. An unclosed
      // quote runs to the end of the line.
      if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') argument += line[i++];
        if (i < n) ++i;
      } else {
        argument += line[i++];
      }
    }
    if (!argument.empty()) arguments.push_back(std::move(argument));
  }
  return arguments;
}

Arguments arguments_of(std::string_view line) {
  std::vector<std::string> arguments = split_command_line(line);
  Arguments result;
  if (arguments.size() > 1) result.first = std::move(arguments[1]);
  if (arguments.size() > 2) result.second = std::move(arguments[2]);
  return result;
}

RunMode run_mode_for(const Arguments& arguments) {
  const char letter = switch_letter(arguments.first);
  return {.config = arguments.first.empty() || letter == 'c' || letter == 'C', .preview = !arguments.second.empty()};
}

SaverSwitch saver_switch_for(std::string_view first_argument) {
  switch (switch_letter(first_argument)) {
    case 's':
    case 'S':
      return SaverSwitch::hides_taskbar;
    case 'p':
    case 'P':
      return SaverSwitch::keeps_taskbar;
    default:
      return SaverSwitch::refused;
  }
}

}  // namespace saver
