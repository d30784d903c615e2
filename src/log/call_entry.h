// The call-entry screen, the INPUT item of the log menu, where the log grows.
//
// call_entry asks for a call again and again until Esc in the call field. For
// every call CALLS.DAT is opened in area 1 with its five indexes, CALL.IDX
// controlling, and closed when the call is done; every other table is
// opened in area 2 (and 3) for a moment only. A worked call is shown with
// its distance, the new-square alert and its further QSOs, then the key
// wait offers F3 delete, F4 change, F5 new QSO and F6 square check; Enter
// opens the change form too, Esc goes on with the next call, and a letter
// or digit goes on with the next call typed from that key on; other keys
// do nothing. A new call gets what the callbook or the prefix table
// proposes, and the new-call form, which starts past a WAE code either of
// them gave. Every save is written to the files before the save key returns.
#pragma once

#include <optional>

#include "state/context.h"

namespace veldora::logbook {

void call_entry(state::Context& cx);
enum class CallLookup { esc, worked, new_call };

// The call field on row 4 and its lookup in CALL.IDX: worked when the call
// has a record (then current in the log area). `first_key`, when given, is
// the call's first character, typed before the field came up. Blanks
// before the call are dropped; a call of fewer than 3 characters is asked
// again.
CallLookup read_call_field(state::Context& cx, std::optional<int> first_key = std::nullopt);

// The help line of the key wait of a worked call.
inline constexpr const char* kWorkedCallKeys =
    "<F3> DELETE CALL    <F4> CHANGE CALL    <F5> NEW QSO    <F6> CHECK SQR";

}  // namespace veldora::logbook
