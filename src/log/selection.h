// The selection menu of the log and the selection panel of the log menu.
//
// selection_menu changes one thing per call: the sort mode (`sort`, and for
// LOCATOR the locator-sort test) or the condition (`condition`, `condition_text` or
// `condition_date`, and the test in `test`). Esc anywhere leaves everything as
// it was, except in the QSL-CARD input, which only Y or N ends. The screen
// is put back as it was found.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

void selection_menu(state::Context& cx);
// Draws the panel with sort mode, condition and call count; ends in the window colours.
void show_selection_panel(state::Context& cx);

}  // namespace veldora::logbook
