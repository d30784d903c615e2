// The selection menu of the log and the selection panel of the log menu.
//
// SELEKT changes one thing per call: the sort mode (INDEXSET, and for
// LOCATOR the locator-sort test) or the condition (LEVEL4, FILTERBED or
// FILTERDAT, and the test in FILTERSET). Esc anywhere leaves everything as
// it was, except in the QSL-CARD input, which only Y or N ends. The screen
// is put back as it was found.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

void SELEKT(state::Context& cx);
// Draws the panel with sort mode, condition and call count; ends in C_WIN1.
void DISP_PARAM(state::Context& cx);

}  // namespace veldora::logbook
