// What the program proposes for a new call: the callbook's entry, or the
// WAE country of its prefix.
//
// propose_from_callbook looks the record's call up in CALLBOOK.DAT through CALL.VHF (area 2). A hit
// gives WAE code, call and locator, and the note "(not worked, but found in
// the callbook)" on row 4; a miss gives "(not worked and not found in the
// callbook)", a blank locator and the prefix table's code (wae_from_prefix,
// which starts the form in the Name field). Without CALLBOOK.DAT only the
// prefix table is asked. A callbook without CALL.VHF gets it built here,
// under a "PLEASE WAIT" line. The table is readable only between mark_in_use and
// mark_at_rest (table::AtRestUse); a callbook whose first byte cannot be switched
// is reported and the prefix table asked instead, and one that cannot be
// put back at rest is a write error.
//
// The callbook keeps only three positions of the WAE code, so a code such
// as GM/S arrives cut to "GM/": when the prefix table's code for the call
// begins with all three and is longer, that code is proposed.
#pragma once

#include <string>

#include "base/error.h"
#include "state/context.h"

namespace veldora::logbook {

// Leaves the area current as it found it and the callbook at rest; true when the WAE
// code came from the callbook, so that the new-call form may start past it.
bool propose_from_callbook(state::Context& cx);

// Opens the prepared CALLBOOK.DAT in the current area with CALL.VHF,
// building the index first when its file is missing, under a "PLEASE WAIT"
// line that is put back afterwards. The locator update opens it so too.
void use_callbook_by_call(state::Context& cx);

// The message line for a callbook that cannot be prepared: its name, the
// system's reason and that the callbook is not used, within the width of
// the message line.
std::string callbook_not_used(const ErrorReport& r);

}  // namespace veldora::logbook
