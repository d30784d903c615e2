// QSOs per month and mode (menu item TABLE), after the tropo minimum.
#pragma once

#include "state/context.h"

namespace veldora::stats {

// Asks the tropo minimum: 0 .. 9999 km; Esc keeps 0.
double ask_tropo_minimum(state::Context& cx);
void month_table(state::Context& cx);

}  // namespace veldora::stats
