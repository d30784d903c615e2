// The square check (hot key F6 of the call-entry screen): which friends
// still need the locator of the call on screen.
//
// CHECK_USAG reads the friends' list USERS.DAT (area 2) and each friend's
// square file (area 3), and lists under "SQR NEEDED BY" every friend whose
// square file lacks the square of M_LOC (log/friends_needing.h): up to
// three in the box, more in a pick list, however many. No failure of these
// files ends the program: a friend whose file cannot be used is listed
// with a note, a friends' list that cannot be used is told on the message
// line. With a blank M_LOC it first asks for a locator at row 11, column
// 20, which stays in M_LOC; Esc there cancels. It returns with work area 1
// current and its record unchanged, and puts no key into the keyboard
// buffer.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

void CHECK_USAG(state::Context& cx);

}  // namespace veldora::logbook
