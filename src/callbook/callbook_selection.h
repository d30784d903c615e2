// The callbook's selection: sort mode and filter, their menu and panel.
//
// `index` names the index of the browse (" ", "CALL.VHF", "LOC.VHF");
// `filter` holds the filter as a condition text of the log's selection
// (log/selection_state.h), blank for none, built from the typed value so
// that quotes or other signs in it are compared as data. CB_LEVEL4 is the
// filter kind last confirmed and `filter_value` its value as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/context.h"
#include "table/table.h"

namespace veldora::callbook {

enum class FilterKind { NONE = 1, WAE, CALL, LOCATOR, QRV2MS, QRV6, CALL_STRING };

// The test of a confirmed filter kind with its value (trailing blanks do
// not count); NONE gives the blank text.
std::string filter_text(FilterKind kind, std::string_view value);
// The index files the browse opens for `index` (none for blank).
std::vector<table::IndexFile> browse_indexes(std::string_view index);

// The selection menu with its sort-mode and filter menus.
void callbook_selection_menu(state::Context& cx);
// The selection panel of the callbook menu; ends in the window colours.
void show_callbook_selection_panel(state::Context& cx);

}  // namespace veldora::callbook
