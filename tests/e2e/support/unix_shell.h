// A Unix shell command started from a test under Wine. Wine runs the Unix program that
// CreateProcess names (Z:\bin\sh), but hands back no handle to the Windows programs it starts: a
// caller finds those by name or by window.
#pragma once

#include <string>

namespace zavirok::e2e {

// The text in single quotes for the Unix shell.
std::string shell_quoted(const std::string& text);

// Starts `/bin/sh -c command` and returns without waiting for it. Throws when the command holds a
// double quote (the quoting of the Windows command line) or the shell cannot start.
void start_unix_shell(const std::string& command);

}  // namespace zavirok::e2e
