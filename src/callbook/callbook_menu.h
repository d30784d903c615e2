// The callbook menu and its preparation.
//
// OPEN_CB builds CALL.VHF and LOC.VHF where missing, with the callbook
// prepared for that one use; CB runs the menu (INPUT, SELECT, OUTPUT) until
// Esc. No table stays open while the menu is shown, and CALLBOOK.DAT has 0
// in its first byte whenever no step is using it.
#pragma once

#include <functional>

#include "state/context.h"

namespace veldora::callbook {

// False when CALLBOOK.DAT does not exist; otherwise builds any missing index
// and returns true, leaving no table open.
bool OPEN_CB(state::Context& cx);
// The callbook menu; returns to the main menu.
void CB(state::Context& cx);

}  // namespace veldora::callbook
