// The square check (hot key F6 of the call-entry screen): which friends
// still need the locator of the call on screen.
//
// CHECK_USAG reads the friends' list USERS.DAT (area 2) and each friend's
// square file (area 3), and lists under "SQR NEEDED BY" every friend whose
// square file lacks the square of M_LOC. With a blank M_LOC it first asks
// for a locator at row 11, column 20. It returns with work area 1 current
// and its record unchanged, and puts no key into the keyboard buffer.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

void CHECK_USAG(state::Context& cx);

}  // namespace veldora::logbook
