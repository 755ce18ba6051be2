// The hack's pace: one frame per tick, and a request to end answered between two frames.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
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

  enum class Wake : std::uint8_t { time_up, stop, input };
  // Waits until one of the signals arrives, `input_descriptor` (if not -1) has input to read, or
  // `time` has passed (at once for none), and says which came first: a signal (which it reads)
  // before input.
  Wake wait(std::chrono::nanoseconds time, int input_descriptor = -1);

 private:
  sigset_t previous_mask_{};
  int descriptor_ = -1;
};

// Calls draw_frame at once and then once per tick, until it or handle_input returns false or a stop
// signal comes. After every frame it looks for the signal, also when the frame took longer than
// the tick, so a request to end is answered within one frame whatever the pace. Between frames,
// input on `input_descriptor` (if not -1) is handed to handle_input as soon as it comes, and the
// frames keep their pace. After a stall (a suspended process, a busy server) the frames go on at
// their pace instead of catching up.
void run_frames(StopSignals& stop_signals, std::chrono::milliseconds tick, const std::function<bool()>& draw_frame,
                int input_descriptor = -1, const std::function<bool()>& handle_input = {});

}  // namespace x11
