// zavirok: the Zavirok flag as an XScreenSaver hack.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "x11/hack.h"
#include "x11/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const x11::ParsedCommandLine parsed = x11::parse_command_line(arguments);
  if (const auto* bad = std::get_if<x11::BadCommandLine>(&parsed)) {
    // The length goes along because a string_view promises no terminating zero; the usage text
    // brings its own newline.
    std::fprintf(stderr, "zavirok: %s\n%.*s", bad->reason.c_str(), static_cast<int>(x11::kUsageLine.size()),
                 x11::kUsageLine.data());
    return 2;
  }
  if (std::holds_alternative<x11::HelpRequested>(parsed)) {
    std::fwrite(x11::kUsageLine.data(), 1, x11::kUsageLine.size(), stdout);
    std::fwrite(x11::kHelpText.data(), 1, x11::kHelpText.size(), stdout);
    return 0;
  }
  std::optional<std::string> screensaver_window;
  // A variable that is set but empty counts as unset.
  if (const char* value = std::getenv("XSCREENSAVER_WINDOW"); value != nullptr && *value != '\0') {
    screensaver_window = value;
  }
  try {
    // The other two alternatives have returned by now, so this get cannot throw. Catching
    // std::exception also turns failures other than HackError, such as a failed allocation, into
    // status 1, distinct from 2 for a bad command line.
    return x11::run_hack(std::get<x11::Options>(parsed), screensaver_window);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zavirok: %s\n", error.what());
    return 1;
  }
}
