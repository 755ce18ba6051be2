// The command line: its arguments, and the run mode they select.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace saver {

// Splits a whole command line (the program's own name first) into its arguments. Arguments are
// separated by blanks (any character up to 0x20); a stretch in double quotes belongs to one
// argument and the quotes are dropped; what holds nothing but quotes (a lone one too) is no
// argument, so no argument is ever empty.
std::vector<std::string> split_command_line(std::string_view line);

// The first two arguments after the program's name; empty when absent.
struct Arguments {
  std::string first;
  std::string second;
};
Arguments arguments_of(std::string_view line);

// What the arguments ask for. The settings dialog for no argument or a first one whose second
// character is 'c' or 'C'; a preview into the host window for any second argument (the preview
// then runs even when the dialog was asked for too); the full-screen saver otherwise.
struct RunMode {
  bool config = false;
  bool preview = false;

  bool saver() const { return !config && !preview; }
};
RunMode run_mode_for(const Arguments& arguments);

// What the switch of a full-screen run does with the taskbar: 's' and 'S' hide it, 'p' and 'P' (a
// preview switch without a host) leave it alone; every other switch, and a first argument of one
// character, is refused and the program ends at once.
enum class SaverSwitch { hides_taskbar, keeps_taskbar, refused };
SaverSwitch saver_switch_for(std::string_view first_argument);

}  // namespace saver
