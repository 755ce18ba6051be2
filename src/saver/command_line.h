// Reading the command line into arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace saver {

// Splits a whole command line (the program's own name first) into its arguments. Arguments are
// separated by blanks (any character up to 0x20); a stretch in double quotes belongs to one
// argument and the quotes are dropped; an empty pair of quotes where an argument would begin is
// skipped, so no argument is ever empty.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The argument at `index` (0 is the program's name), or an empty text when there is none.
std::string ParamStr(std::string_view line, std::size_t index);

}  // namespace saver
