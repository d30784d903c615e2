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
#include <string>
#include <string_view>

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

// The records of one log table made as it stores them, with every field
// found once, for an import that appends a million one after the other
// (append_records of one record is then the whole cost of a save). When a
// field has another type than the log writes, fits() is false and
// append_call or append_qso must be used: they tell what is wrong.
class RecordMaker {
 public:
  enum class Kind { call, qso };
  RecordMaker(const table::Table& t, Kind kind);
  bool fits() const { return fits_; }
  // r as a record of the table: the bytes stay valid until the next call.
  const char* image(const state::CallRecord& r);

 private:
  struct Place {
    std::size_t at = 0, width = 0;
  };
  void put(const Place& p, std::string_view text);
  Kind kind_;
  bool fits_ = true;
  std::string bytes_, blank_;
  Place call_, wae_, name_, loc_, datum_, mode_, prop_, dok_, qsl_;
};

}  // namespace veldora::logbook
