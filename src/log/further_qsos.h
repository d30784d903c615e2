// The further QSOs of a worked call and the hot keys of the call-entry
// key wait that act on the call.
//
// list_further_qsos lists the call's records of CALLS.QSO in the order of entry:
// a box of 1 to 5 lines, a pick list for 6 to 100, "to many QSOs - error"
// above that. The QSOs are counted before any line is built, and only the
// lines of this call are built. The hot-key steps end the key wait by
// putting a key into the keyboard buffer: F3 (delete_call) and F5 (new_further_qso)
// an Esc, F4 (change_call) an Enter. A deletion marks the call record and
// packs CALLS.DAT, all five open indexes following; the call's further
// QSOs stay. save_further_qso appends one QSO of the record's call to CALLS.QSO (area 2)
// only when every field of the QSO form passes its test.
#pragma once

#include <string>

#include "base/date.h"
#include "state/context.h"

namespace veldora::logbook {

void list_further_qsos(state::Context& cx);
bool delete_call(state::Context& cx);
bool change_call(state::Context& cx);
bool new_further_qso(state::Context& cx);
void qso_form(state::Context& cx);
bool save_further_qso(state::Context& cx);

// One line of the list: dd.mm.yyyy, two blanks, mode (3), two blanks, propagation (2).
std::string qso_line(Date datum, std::string_view mode, std::string_view prop);

}  // namespace veldora::logbook
