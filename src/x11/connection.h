// The connection to the X server, and what it reports of the hack's failed requests.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace x11 {

// A failure that ends the hack with status 1; the message says what went wrong.
class HackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One X protocol error, as the server reported it.
struct ProtocolError {
  int error_code = 0;
  int request_code = 0;
  int minor_code = 0;
  unsigned long resource = 0;
  std::string text;  // the server's name for the error
};

class Connection {
 public:
  // Opens `display_name`, or DISPLAY when it is empty. Throws HackError when it cannot.
  explicit Connection(const std::string& display_name);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }

  // The first protocol error since the last call, and forgets it (and any after it). Errors are
  // held instead of ending the process, so that the hack decides what each one means.
  std::optional<ProtocolError> take_error();

 private:
  struct ErrorRecord;

  Display* display_;
  ErrorRecord* errors_;  // not owned: it hangs on the display and goes with it
  XErrorHandler previous_handler_;
};

}  // namespace x11
