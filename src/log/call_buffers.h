// The call record under work (state::CallRecord), copied from and to a table.
//
// A call record of CALLS.DAT and a further QSO of CALLS.QSO exist in memory
// as a CallRecord: every screen, the statistics build and the imports work
// on one. Fields are found by name in whatever order the table stores them,
// and fields the log does not know are left alone, so tables made by other
// programs are read and written alike. Texts hold the stored text padded to
// the table's width; qsl holds "Y" for QSL = "QSL" and "N" for blanks.
#pragma once

#include <span>

#include "state/call_record.h"
#include "table/table.h"

namespace veldora::logbook {

// The current call record into `r` (empty values at end-of-file). A table
// that lacks one of the fields is an undefined identifier.
void load_call(const table::Table& t, state::CallRecord& r);
// `r` into the current call record, in one write; every open index follows.
void store_call(table::Table& t, const state::CallRecord& r);

// The current QSO record into call, date, mode and prop, and back.
void load_qso(const table::Table& t, state::CallRecord& r);
void store_qso(table::Table& t, const state::CallRecord& r);

// `r` as a new record, written in one piece (a program killed meanwhile
// leaves the whole record or none); every open index follows.
void append_call(table::Table& t, const state::CallRecord& r);
void append_qso(table::Table& t, const state::CallRecord& r);
// Many records as new records in one write (their bytes, then the count),
// for an import: a program killed meanwhile leaves all of them or none;
// every open index follows.
void append_calls(table::Table& t, std::span<const state::CallRecord> rs);
void append_qsos(table::Table& t, std::span<const state::CallRecord> rs);

}  // namespace veldora::logbook
