// The signals that ask a program without a screen to stop (Ctrl-C,
// SIGTERM, SIGHUP) as a descriptor to wait on beside others, so that it
// ends at a point of its own choosing, never inside a write.
#pragma once

#include <signal.h>

namespace veldora::platform {

class StopSignals {
 public:
  // Blocks the signals for the process; they are put back as they were
  // when the object goes.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once one of the signals came; -1 when none can be had (the
  // signals then keep their ordinary effect).
  int fd() const { return fd_; }
  // Takes what came; true when a signal did.
  bool take();

 private:
  int fd_ = -1;
  bool blocked_ = false;
  sigset_t old_mask_{};
};

}  // namespace veldora::platform
