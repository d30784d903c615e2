// What a display must do for the program: show the grid, deliver keys, sound tones.
//
// The terminal back end (platform/) shows the grid with ncurses; the scripted
// back end (ui/scripted_backend.h) feeds keys from a list and keeps the
// screen at every key wait, for the tests.
#pragma once

#include <vector>

#include "ui/screen.h"

namespace veldora::ui {

// What ends a key wait without a key, so that the program can do its own
// work between keys: a descriptor that can be read (a socket), or a
// period without a key (milliseconds; 0 for none).
struct Wake {
  std::vector<int> fds;
  int period_ms = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen and waits for the next key code (ui/keys.h), or for
  // a wake (set_wake), which gives key::Idle. A key that is there comes
  // first.
  virtual int wait_key(const Screen& screen) = 0;
  // What wakes the waits from now on; a back end that cannot watch
  // descriptors ignores them.
  virtual void set_wake(const Wake& wake) { (void)wake; }
  // Shows the screen without waiting (a progress message before long work).
  virtual void show(const Screen& screen) = 0;
  // A tone of hz for ticks of 1/18.2 s; a pause is a tone of 0 Hz.
  virtual void tone(double hz, double ticks) = 0;
};

}  // namespace veldora::ui
