// The record screen of the call entry: its layout, the record buffers
// shown on it, and the two forms that edit them.
//
// The screen is the main title frame with the call field on row 4, the
// call record's box (rows 5-15, columns 3-37), the first QSO's box (rows
// 5-13, columns 43-76) and, under a locator, the distance box (rows 17-21,
// columns 3-22). The new-call form (new_call_form) edits every field and
// carries its date, mode and propagation into the next QSO's date, mode, propagation; the
// change form (change_call_form) edits only the call record's own fields. Both
// save with F2 through save_call_record, which writes nothing unless every field
// passes its test, and writes a new call once: a second save of the same
// call changes the record it appended.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

// Clears the screen; title frame, "Call" label, the two boxes with their
// labels; the menu colours at the end.
void draw_record_screen(state::Context& cx);
// The current call record of area 1 into the record buffers.
void load_call_record(state::Context& cx);
// Blank buffers for a new call; the record's call keeps the typed call.
void clear_call_record(state::Context& cx);
// The record buffers on the screen, with distance and bearing under a locator.
void show_call_record(state::Context& cx);
// The new-call form (F2 save, F6 square check).
void new_call_form(state::Context& cx);
// The change form of a worked call (F2 save).
void change_call_form(state::Context& cx);
// The save key of both forms: false (nothing written, the cursor on the
// first failing field) when a field fails its test; otherwise the buffers
// go into the call record of area 1 (appended for a new call) and an Esc
// ends the form.
bool save_call_record(state::Context& cx);

}  // namespace veldora::logbook
