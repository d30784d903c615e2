// The log menu: entering the VHF log, its six items, and COUNT.
//
// Entering the log checks that CALLS.DAT and CALLS.QSO exist (without them
// the program ends) and rebuilds every missing index file, then runs the
// menu until Esc. No table stays open while the menu is shown. INPUT and
// UPDATE run the steps handed in (the call-entry screen and the locator
// update unless told otherwise); an item without its step returns to the
// menu.
#pragma once

#include <functional>

#include "log/call_entry.h"
#include "log/locator_update.h"
#include "state/context.h"
#include "table/table.h"

namespace veldora::logbook {

struct LogSteps {
  std::function<void(state::Context&)> call_entry = logbook::call_entry;  // INPUT: the call-entry screen
  std::function<void(state::Context&)> update_locators_from_callbook = logbook::update_locators_from_callbook;    // UPDATE: locators from the callbook
};

// The log menu. "call database not found!" ends the program: ProgramEnd
// with status 1, after the start-up colours are back and the screen is clear.
void log_menu(state::Context& cx, const LogSteps& steps = {});
// Builds WAEPRF.IDX and the five CALLS.DAT indexes where missing, sets
// the selection's call count to the number of call records; false when a log table is missing.
bool open_log_tables(state::Context& cx);
// the selection's call count := the number of call records that pass the active test.
void count_selection(state::Context& cx);

}  // namespace veldora::logbook
