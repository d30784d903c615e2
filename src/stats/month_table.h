// QSOs per month and mode (menu item TABLE), after the tropo minimum.
#pragma once

#include "state/context.h"

namespace veldora::stats {

// Asks the tropo minimum into TR_QRB (0 .. 9999 km; Esc keeps 0).
void TROPO_QRB(state::Context& cx);
void PROP_P(state::Context& cx);

}  // namespace veldora::stats
