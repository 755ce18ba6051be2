#include "saver/command_line.h"

namespace saver {

namespace {

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    for (;;) {
      while (i < n && is_blank(line[i])) ++i;
      if (i + 1 < n && line[i] == '"' && line[i + 1] == '"') {
        i += 2;
      } else {
        break;
      }
    }
    if (i >= n) break;
    std::string argument;
    while (i < n && !is_blank(line[i])) {
      if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') argument += line[i++];
        if (i < n) ++i;
      } else {
        argument += line[i++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string ParamStr(std::string_view line, std::size_t index) {
  const std::vector<std::string> arguments = SplitCommandLine(line);
  return index < arguments.size() ? arguments[index] : std::string();
}

}  // namespace saver
