// The further QSOs of a worked call and the hot keys of the call-entry
// key wait that act on the call.
//
// CHECK_QSO lists the call's records of CALLS.QSO in the order of entry:
// a box of 1 to 5 lines, a pick list for 6 to 100, "to many QSOs - error"
// above that. The QSOs are counted before any line is built, and only the
// lines of this call are built. The hot-key steps end the key wait by
// putting a key into the keyboard buffer: F3 (LOESCHE_CA) and F5 (NEW_QSO)
// an Esc, F4 (CHANGE_CAL) an Enter. A deletion marks the call record and
// packs CALLS.DAT, all five open indexes following; the call's further
// QSOs stay. SCHREIBE_Q appends one QSO of M_CALL to CALLS.QSO (area 2)
// only when every field of the QSO form passes its test.
#pragma once

#include <string>

#include "base/date.h"
#include "state/context.h"

namespace veldora::logbook {

void CHECK_QSO(state::Context& cx);
bool LOESCHE_CA(state::Context& cx);
bool CHANGE_CAL(state::Context& cx);
bool NEW_QSO(state::Context& cx);
void EDIT_QSO(state::Context& cx);
bool SCHREIBE_Q(state::Context& cx);

// One line of the list: dd.mm.yyyy, two blanks, mode (3), two blanks, propagation (2).
std::string qso_line(Date datum, std::string_view mode, std::string_view prop);

}  // namespace veldora::logbook
