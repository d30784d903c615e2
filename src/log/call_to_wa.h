// The WAE country of a new call from its prefix.
//
// CALL_TO_WA looks for the longest leading part of M_CALL, six characters
// down to one, that begins an entry of the prefix table WAEPRF.DAT (in
// PREFIX order), and proposes that entry's code in M_WAE. A code found also
// puts one Enter into the keyboard buffer, so that the new-call form that
// follows accepts it and starts in the Name field. The table's "?" rows
// mark prefixes that belong to no country: they give no code.
#pragma once

#include <string>

#include "state/context.h"

namespace veldora::logbook {

// Uses work area 2 and returns with work area 1 current.
void CALL_TO_WA(state::Context& cx);
// The code CALL_TO_WA would propose for M_CALL (4 characters, blank when
// none), without touching M_WAE or the keyboard; the same work areas.
std::string prefix_code(state::Context& cx);

}  // namespace veldora::logbook
