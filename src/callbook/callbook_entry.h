// The callbook entry screen: look a call up, add it or change its entry.
//
// For every call the screen tells whether the log has worked it, shows what
// the callbook holds, and offers the form; F2 writes the entry into
// CALLBOOK.DAT in one write (both indexes follow) and then, only when that
// write went through, appends the same values to CALLBOOK.APP when that
// file exists. A call is taken without the blanks typed before it, and the
// WW-locator must be one the log can keep. CALLBOOK.DAT is prepared for
// each call and put at rest again before the next one; CALLBOOK.APP, kept
// at rest too, for each append.
#pragma once

#include "state/context.h"

namespace veldora::callbook {

// The entry screen; returns to the callbook menu on Esc in the call field.
void CB_EINGABE(state::Context& cx);

// Its steps, one per part of the screen.
void CB_ZEIGE_M(state::Context& cx);  // frame, labels, record box
int CB_CHECK_C(state::Context& cx);   // call field and already-worked check: 27 Esc, 0 a call
bool CB_LESE_KE(state::Context& cx);  // seeks M_CALL in CALL.VHF
void CB_ZEIGE_S(state::Context& cx);  // the buffers and the distance box
void CB_EDIT_SA(state::Context& cx);  // the form until Esc (a save ends it with one)
bool CB_SCHREIB(state::Context& cx);  // the write step of F2; false when a field holds it

}  // namespace veldora::callbook
