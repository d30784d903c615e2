// The statistics menu: INSTALL, WAE, SQUARE, TABLE, PRINT and KON-STAT.
//
// The log's tables must be there (else the menu says so and returns with
// the screen cleared); the highlight starts on the item last chosen in any
// second-level menu.
#pragma once

#include "state/context.h"

namespace veldora::stats {

void statistics_menu(state::Context& cx);

}  // namespace veldora::stats
