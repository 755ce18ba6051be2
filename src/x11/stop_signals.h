// SIGTERM and SIGINT as something to read: while this object lives they are blocked and wait on a
// descriptor that the hack's loop watches with the X connection, so that a request to end is
// handled between two frames, where everything can still be freed.
#pragma once

#include <signal.h>

namespace x11 {

class StopSignals {
 public:
  StopSignals();  // throws HackError when the descriptor cannot be made
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int descriptor() const { return descriptor_; }
  // Whether one of the signals has arrived; reads it.
  bool take();

 private:
  sigset_t previous_mask_{};
  int descriptor_ = -1;
};

}  // namespace x11
