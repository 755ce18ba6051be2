// The hack's command line, in XScreenSaver's conventions: every option may be spelled with one
// dash or two, values follow as the next argument.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "render/flag_style.h"
#include "render/stage.h"

namespace x11 {

using render::FlagStyle;

// Where the flag is drawn.
enum class Target : std::uint8_t {
  own_window,    // -window: a window of its own (the default)
  root,          // -root: the root window, or the window XSCREENSAVER_WINDOW names
  given_window,  // -window-id ID: a window another program owns (a settings program's preview)
};

inline constexpr int kDefaultTickMs = render::kDefaultTickInterval;
inline constexpr int kShortestTickMs = render::kFastestTickInterval;
inline constexpr int kLongestTickMs = render::kSlowestTickInterval;

struct Options {
  Target target = Target::own_window;
  unsigned long window_id = 0;  // for Target::given_window
  int tick_ms = kDefaultTickMs;
  FlagStyle style = FlagStyle::white_red_white;
  std::string display_name;  // empty: the DISPLAY environment variable
  friend bool operator==(const Options&, const Options&) = default;
};

// -help: print the usage and end with status 0.
struct HelpRequested {};

// A bad option or value, with the reason as one line.
struct BadCommandLine {
  std::string reason;
};

using ParsedCommandLine = std::variant<Options, HelpRequested, BadCommandLine>;

// The arguments after the program's name. Later options override earlier ones.
ParsedCommandLine parse_command_line(std::span<const std::string_view> arguments);

// A window id as XScreenSaver passes them: decimal, or hexadecimal after 0x. None for anything
// else, for 0 and for numbers beyond the 29 bits of an X resource id.
std::optional<unsigned long> parse_window_id(std::string_view text);

// The one-line synopsis that follows a complaint about the command line.
inline constexpr std::string_view kUsageLine =
    "usage: zavirok [-root | -window | -window-id ID] [-speed MS | -delay MICROSECONDS]\n"
    "               [-style red-green|white-red-white] [-display NAME] [-help]\n";

// What -help prints after the synopsis: what the program is and what each option does.
extern const std::string_view kHelpText;

}  // namespace x11
