// The callbook's selection: sort mode and filter, their menu and panel.
//
// CB_INDEXSET names the index of the browse (" ", "CALL.VHF", "LOC.VHF");
// CB_FILTERSET holds the filter as a condition text of the log's selection
// (log/selection_state.h), blank for none, built from the typed value so
// that quotes or other signs in it are compared as data. CB_LEVEL4 is the
// filter kind last confirmed and CB_FILTERBED its value as typed.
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
// The index files the browse opens for CB_INDEXSET (none for blank).
std::vector<table::IndexFile> browse_indexes(std::string_view CB_INDEXSET);

// The selection menu with its sort-mode and filter menus.
void CB_SELEKT(state::Context& cx);
// The selection panel of the callbook menu; ends in C_WIN1.
void DISP_CB_PA(state::Context& cx);

}  // namespace veldora::callbook
