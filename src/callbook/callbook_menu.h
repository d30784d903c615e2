// The callbook menu and its preparation.
//
// open_callbook builds CALL.VHF and LOC.VHF where missing, with the callbook
// prepared for that one use; callbook_menu runs the menu (INPUT, SELECT, OUTPUT) until
// Esc. No table stays open while the menu is shown, and CALLBOOK.DAT has 0
// in its first byte whenever no step is using it.
#pragma once

#include <string>
#include <vector>

#include "state/context.h"
#include "table/work_areas.h"

namespace veldora::callbook {

// The callbook's index files that do not exist.
std::vector<table::IndexFile> missing_indexes(table::WorkAreas& db);
// False when CALLBOOK.DAT does not exist; otherwise builds any missing index
// and returns true, leaving no table open.
bool open_callbook(state::Context& cx);
// The callbook menu; returns to the main menu.
void callbook_menu(state::Context& cx);
// Puts back at rest a callbook, and an exchange file, that a program
// stopped in the middle of a use (killed, or ended by a failing disk) left
// with 3 in the first byte; the program calls it once at start, under the
// directory's lock. A file that cannot be written is left to the next use,
// which reports it.
void rest_callbook(table::WorkAreas& db);
// The same for one file.
void rest_if_in_use(table::WorkAreas& db, const std::string& file, const std::vector<table::FieldDef>& needed);

}  // namespace veldora::callbook
