/*
 * Paces a draw callback on a steady clock and turns SIGTERM and SIGINT into readable data.
 * run_frames sets a deadline after each frame and sleeps towards it in StopSignals::wait, which
 * breaks off for input or a stop. The signals stay blocked until the StopSignals object is
 * destroyed, so it has to outlive the loop.
 */
#include "x11/frame_loop.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "x11/hack.h"

namespace x11 {

StopSignals::StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Blocking comes first: an unblocked signal would take its usual action instead of waiting on
  // the descriptor.
  if (sigprocmask(SIG_BLOCK, &signals, &previous_mask_) != 0) {
    throw HackError(std::string("cannot block SIGTERM and SIGINT: ") + std::strerror(errno));
  }
  descriptor_ = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) {
    // Kept because sigprocmask may overwrite errno.
    const int error = errno;
    sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
    throw HackError(std::string("cannot wait for SIGTERM and SIGINT: ") + std::strerror(error));
  }
}

StopSignals::~StopSignals() {
  // A second request to end that came during the clean-up is answered by this ending, not by the
  // signal's default action once it is unblocked.
  signalfd_siginfo information;
  // The descriptor is non-blocking, so the read fails and ends the loop once no signal is waiting.
  while (read(descriptor_, &information, sizeof information) == static_cast<ssize_t>(sizeof information)) {
  }
  close(descriptor_);
  sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

StopSignals::Wake StopSignals::wait(std::chrono::nanoseconds time, int input_descriptor) {
  // ppoll rejects a negative timeout, and a deadline already past gives one.
  const auto nanoseconds = std::max<std::chrono::nanoseconds::rep>(time.count(), 0);
  const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  pollfd descriptors[2] = {{descriptor_, POLLIN, 0}, {input_descriptor, POLLIN, 0}};
  const nfds_t count = input_descriptor < 0 ? 1 : 2;
  if (ppoll(descriptors, count, &timeout, nullptr) < 0 && errno != EINTR) {
    throw HackError(std::string("cannot wait for the next frame: ") + std::strerror(errno));
  }
  if ((descriptors[0].revents & POLLIN) != 0) {
    signalfd_siginfo information;
    bool arrived = false;
    while (read(descriptor_, &information, sizeof information) == static_cast<ssize_t>(sizeof information)) {
      arrived = true;
    }
    if (arrived) return Wake::stop;
  }
  // A closed or broken input is input too: reading it says what happened.
  return count == 2 && descriptors[1].revents != 0 ? Wake::input : Wake::time_up;
}

void run_frames(StopSignals& stop_signals, std::chrono::milliseconds tick, const std::function<bool()>& draw_frame,
                int input_descriptor, const std::function<bool()>& handle_input) {
  using Clock = std::chrono::steady_clock;
  using Wake = StopSignals::Wake;
  Clock::time_point next_frame = Clock::now();
  for (;;) {
    if (!draw_frame()) return;
    next_frame += tick;
    Clock::time_point now = Clock::now();
    // After a 100 ms frame at a 40 ms tick the deadline moves from 40 to 100: the wait is zero but
    // still looks for a stop.
    if (next_frame <= now) next_frame = now;
    for (;;) {
      const Wake wake = stop_signals.wait(next_frame - now, input_descriptor);
      if (wake == Wake::stop) return;
      if (wake == Wake::time_up) break;
      if (!handle_input()) return;
      // Input leaves the deadline alone: handled 15 ms into a 40 ms wait, it leaves 25 ms.
      now = Clock::now();
    }
  }
}

}  // namespace x11
