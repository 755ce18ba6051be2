// The hack's pace: one frame per tick, and a request to end answered between two frames.
#pragma once

#include <signal.h>

#include <chrono>
#include <functional>

namespace x11 {

// SIGTERM and SIGINT as something to read: while this object lives they are blocked and wait on a
// descriptor that the loop looks at between frames, so that a request to end is handled where
// everything can still be freed.
class StopSignals {
 public:
  StopSignals();  // throws HackError when the descriptor cannot be made
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits until one of the signals arrives or `time` has passed (at once for none); true when a
  // signal came, which it reads.
  bool wait(std::chrono::nanoseconds time);

 private:
  sigset_t previous_mask_{};
  int descriptor_ = -1;
};

// Calls draw_frame at once and then once per tick, until it returns false or a stop signal comes.
// After every frame it looks for the signal, also when the frame took longer than the tick, so a
// request to end is answered within one frame whatever the pace. After a stall (a suspended
// process, a busy server) the frames go on at their pace instead of catching up.
void run_frames(StopSignals& stop_signals, std::chrono::milliseconds tick, const std::function<bool()>& draw_frame);

}  // namespace x11
