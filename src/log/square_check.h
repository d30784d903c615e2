// The square check (hot key F6 of the call-entry screen): which friends
// still need the locator of the call on screen.
//
// square_check reads the friends' list USERS.DAT (area 2) and each friend's
// square file (area 3), and lists under "SQR NEEDED BY" every friend whose
// square file lacks the square of the record's locator (log/friends_needing.h): up to
// three in the box, more in a pick list, however many. No failure of these
// files ends the program: a friend whose file cannot be used is listed
// with a note, a friends' list that cannot be used is told on the message
// line. With a blank the record's locator it first asks for a locator at row 11, column
// 20, which stays in the record's locator; Esc there cancels. It returns with work area 1
// current and its record unchanged, and puts no key into the keyboard
// buffer.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

void square_check(state::Context& cx);

}  // namespace veldora::logbook
