// The record screen of the call entry: its layout, the record buffers
// shown on it, and the two forms that edit them.
//
// The screen is the main title frame with the call field on row 4, the
// call record's box (rows 5-15, columns 3-37), the first QSO's box (rows
// 5-13, columns 43-76) and, under a locator, the distance box (rows 17-21,
// columns 3-22). The new-call form (EDIT_SATZ) edits every field and
// carries its date, mode and propagation into E_DATUM, E_MODE, E_PROP; the
// change form (CHANGE_SAT) edits only the call record's own fields. Both
// save with F2 through SCHREIBE_S, which writes nothing unless every field
// passes its test, and writes a new call once: a second save of the same
// call changes the record it appended.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

// Clears the screen; title frame, "Call" label, the two boxes with their
// labels; C_MENU at the end.
void ZEIGE_MASK(state::Context& cx);
// The current call record of area 1 into the record buffers.
void LESE_SATZ(state::Context& cx);
// Blank buffers for a new call; M_CALL keeps the typed call.
void LOESCHE_SA(state::Context& cx);
// The record buffers on the screen, with distance and bearing under a locator.
void ZEIGE_SATZ(state::Context& cx);
// The new-call form (F2 save, F6 square check).
void EDIT_SATZ(state::Context& cx);
// The change form of a worked call (F2 save).
void CHANGE_SAT(state::Context& cx);
// The save key of both forms: false (nothing written, the cursor on the
// first failing field) when a field fails its test; otherwise the buffers
// go into the call record of area 1 (appended for a new call) and an Esc
// ends the form.
bool SCHREIBE_S(state::Context& cx);

}  // namespace veldora::logbook
