// The callbook record under work in the record buffers.
//
// M_CALL, M_WAE, M_LOC, M_LOCNEU, M_QRV2MS and M_QRV6 hold a callbook
// record's CALL, WAE, LOC, LOCNEU, QRV2MS and QRV6, each padded or cut to
// the width the callbook's definition gives it. Fields are found by name,
// so a supplied callbook may store them in any order; its further fields
// are never read or written.
#pragma once

#include <string>
#include <string_view>

#include "state/globals.h"
#include "table/table.h"

namespace veldora::callbook {

// The width of a callbook field by its definition.
std::size_t field_width(std::string_view name);
// The text padded with blanks or cut to that width.
std::string fit(std::string_view text, std::string_view field);

// CB_LESE_SA: the current callbook record into the buffers; M_CALL keeps the typed call.
void CB_LESE_SA(const table::Table& t, state::Globals& G);
// CB_LOESCHE: blank buffers for a new call.
void CB_LOESCHE(state::Globals& G);
// The six buffers into the current record of a callbook or exchange file,
// in one write; every open index follows.
void store_entry(table::Table& t, const state::Globals& G);
// The six buffers as a new record, written in one piece.
void append_entry(table::Table& t, const state::Globals& G);

}  // namespace veldora::callbook
