// What a display must do for the program: show the grid, deliver keys, sound tones.
//
// The terminal back end (platform/) shows the grid with ncurses; the scripted
// back end (ui/scripted_backend.h) feeds keys from a list and keeps the
// screen at every key wait, for the tests.
#pragma once

#include "ui/screen.h"

namespace veldora::ui {

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen and waits for the next key code (ui/keys.h).
  virtual int wait_key(const Screen& screen) = 0;
  // Shows the screen without waiting (a progress message before long work).
  virtual void show(const Screen& screen) = 0;
  // A tone of hz for ticks of 1/18.2 s; a pause is a tone of 0 Hz.
  virtual void tone(double hz, double ticks) = 0;
};

}  // namespace veldora::ui
