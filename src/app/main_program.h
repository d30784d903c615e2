// The main program: start-up, the main menu and the end.
#pragma once

#include <functional>

#include "state/context.h"

namespace veldora::app {

using state::Context;

// The three subsystems the main menu runs; each returns when the operator leaves it.
struct Subsystems {
  std::function<void(Context&)> log_menu;
  std::function<void(Context&)> statistics_menu;
  std::function<void(Context&)> callbook_menu;
  // The own-locator question, run at start while the own locator is blank.
  std::function<void(Context&)> own_locator;
};

// Start-up steps: the session's initial values, today's date, the colours
// in force, the title frame and the own-locator question.
void start_up(Context& cx, const Subsystems& subs);

// The main menu until the exit is confirmed; leaves the screen cleared in
// the start-up colours.
void main_menu(Context& cx, const Subsystems& subs);

}  // namespace veldora::app
