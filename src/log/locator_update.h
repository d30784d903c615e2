// The locator update of the log menu: locators of the log completed from
// the callbook.
//
// One pass over CALLS.DAT in record order: a call the callbook knows gets
// its bare 4-character square extended by the callbook's 6-character
// locator of the same square, or its blank locator filled. Only records
// whose locator changes are written; LOC.IDX is rebuilt once at the end and
// the other indexes, which do not hold LOC, are left alone. Without
// CALLBOOK.DAT it says so and changes nothing; a missing CALL.VHF is built
// first, as the call entry's lookup builds it; a callbook that cannot be
// prepared is the open error of its file.
#pragma once

#include <string_view>

#include "state/context.h"

namespace veldora::logbook {

// What the update does with one log locator and the callbook's LOCNEU;
// true when the locator changes (then `loc` holds the new one).
bool completes(std::string& loc, std::string_view locneu);

void update_locators_from_callbook(state::Context& cx);

}  // namespace veldora::logbook
