// The locator calculator (log menu item LOCATOR).
//
// A box asks for any locator and shows its distance, azimuth and
// meteor-scatter elevation from the own locator until a key is pressed. Nothing is
// checked on the entry: a bare square stands for its middle subsquare, a
// blank entry is computed like any other. The own locator and Esc show
// nothing. The screen is put back as it was found.
#pragma once

#include "state/context.h"

namespace veldora::geo {

void locator_calculator(state::Context& cx);

}  // namespace veldora::geo
