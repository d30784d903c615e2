// The worked countries table (menu item WAE) and the clearing routine the
// square table and the contest evaluation share.
//
// The table is counted once per statistics file and shown again without
// counting while WAE_FLAG stands; every country of the file has a row, and
// QSOs without a country are told apart.
#pragma once

#include "state/context.h"

namespace veldora::stats {

// Empties the table lines, the country codes and the count arrays.
void LOESCHE_TA(state::Context& cx);
void WAE_P(state::Context& cx);
void WAE_MASKE(state::Context& cx);
// Prints the country table (F3 in the list); true.
bool DRUCK_WAE(state::Context& cx);

}  // namespace veldora::stats
