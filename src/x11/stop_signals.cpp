#include "x11/stop_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "x11/connection.h"

namespace x11 {

StopSignals::StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  if (sigprocmask(SIG_BLOCK, &signals, &previous_mask_) != 0) {
    throw HackError(std::string("cannot block SIGTERM and SIGINT: ") + std::strerror(errno));
  }
  descriptor_ = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) {
    const int error = errno;
    sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
    throw HackError(std::string("cannot wait for SIGTERM and SIGINT: ") + std::strerror(error));
  }
}

StopSignals::~StopSignals() {
  // A second request to end that came during the clean-up is answered by this ending, not by the
  // signal's default action once it is unblocked.
  take();
  close(descriptor_);
  sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

bool StopSignals::take() {
  signalfd_siginfo information;
  bool arrived = false;
  while (read(descriptor_, &information, sizeof information) == static_cast<ssize_t>(sizeof information)) {
    arrived = true;
  }
  return arrived;
}

}  // namespace x11
