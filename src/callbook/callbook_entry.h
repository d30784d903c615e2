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

#include "callbook/callbook_record.h"
#include "state/context.h"

namespace veldora::callbook {

// The entry screen; returns to the callbook menu on Esc in the call field.
void callbook_entry(state::Context& cx);

// Its steps, one per part of the screen.
void draw_callbook_entry_screen(ui::Console& con);  // frame, labels, record box
// The call field into r.call and the already-worked check; false for Esc.
bool ask_call_and_tell_if_worked(state::Context& cx, CallbookRecord& r);
// Seeks r.call in CALL.VHF of the current area.
bool find_callbook_entry(state::Context& cx, const CallbookRecord& r);
void show_callbook_record(state::Context& cx, const CallbookRecord& r);  // the fields and the distance box
void callbook_form(state::Context& cx, CallbookRecord& r);  // until Esc (a save ends it with one)
// The write step of F2; false when a field holds it.
bool save_callbook_record(state::Context& cx, const CallbookRecord& r);

}  // namespace veldora::callbook
