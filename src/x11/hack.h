// The hack: one frame of the flag per tick on the target window, until it is asked to end.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "x11/options.h"

namespace x11 {

// A failure that ends the hack with status 1; the message says what went wrong.
class HackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs until q, Escape or the window manager's close (own window), SIGTERM or SIGINT, or the end of
// the target window, and returns the exit status 0. Throws HackError for anything that stops it
// from drawing (no display, no such window, a visual it cannot draw on exactly). Every X resource
// and the shared memory are freed before it returns or throws.
// `screensaver_window` is the value of XSCREENSAVER_WINDOW, if set.
int run_hack(const Options& options, const std::optional<std::string>& screensaver_window);

}  // namespace x11
