// The WAE country of a new call from its prefix.
//
// wae_from_prefix looks for the longest leading part of the record's call, six characters
// down to one, that begins an entry of the prefix table WAEPRF.DAT (in
// PREFIX order), and proposes that entry's code in the record's WAE code. A code found also
// puts one Enter into the keyboard buffer, so that the new-call form that
// follows accepts it and starts in the Name field. The table's "?" rows
// mark prefixes that belong to no country: they give no code.
#pragma once

#include <string>

#include "state/context.h"

namespace veldora::logbook {

// Looks in the lookup area; the area current before is current again afterwards.
void wae_from_prefix(state::Context& cx);
// The code wae_from_prefix would propose for the record's call (4 characters, blank when
// none), without touching the record's WAE code or the keyboard; the same work areas.
std::string prefix_code(state::Context& cx);

}  // namespace veldora::logbook
