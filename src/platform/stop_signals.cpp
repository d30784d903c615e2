/*
 * Blocks the stop signals and reads them from a descriptor instead; destruction closes it and
 * restores the saved mask.
 */
#include "platform/stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace veldora::platform {
namespace {

sigset_t stop_set() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGINT);
  sigaddset(&s, SIGTERM);
  sigaddset(&s, SIGHUP);
  return s;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t s = stop_set();
  // Blocking comes first, since a signal left unblocked would take its ordinary effect instead of
  // waiting for the descriptor.
  if (sigprocmask(SIG_BLOCK, &s, &old_mask_) != 0) return;
  blocked_ = true;
  fd_ = signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    blocked_ = false;
  }
}

StopSignals::~StopSignals() {
  if (fd_ >= 0) ::close(fd_);
  if (blocked_) sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
}

// Reads until the non-blocking descriptor is empty, so several waiting signals count as one stop.
bool StopSignals::take() {
  if (fd_ < 0) return false;
  signalfd_siginfo info;
  bool any = false;
  while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
  return any;
}

}  // namespace veldora::platform
