// The callbook record under work.
//
// A CallbookRecord holds a callbook record's CALL, WAE, LOC, LOCNEU, QRV2MS
// and QRV6, each padded or cut to the width the callbook's definition
// gives it. Fields are found by name, so a supplied callbook may store them
// in any order; its further fields are never read or written.
#pragma once

#include <string>
#include <string_view>

#include "table/table.h"

namespace veldora::callbook {

struct CallbookRecord {
  std::string call, wae;
  std::string locator;     // LOC, shown as the EU-locator
  std::string ww_locator;  // LOCNEU
  std::string qrv_2m_ms, qrv_6m;
  // True when the call has an entry in CALLBOOK.DAT (then the current
  // record of area 1): a save changes it instead of appending.
  bool on_file = false;
};

// The width of a callbook field by its definition.
std::size_t field_width(std::string_view name);
// The text padded with blanks or cut to that width.
std::string fit(std::string_view text, std::string_view field);

// The current callbook record into `r`; the call keeps the typed call.
void load_callbook_record(const table::Table& t, CallbookRecord& r);
// Blank fields for a new call; the call stays.
void clear_callbook_record(CallbookRecord& r);
// `r` into the current record of a callbook or exchange file, in one
// write; every open index follows.
void store_entry(table::Table& t, const CallbookRecord& r);
// `r` as a new record, written in one piece.
void append_entry(table::Table& t, const CallbookRecord& r);

}  // namespace veldora::callbook
