// A call record of CALLS.DAT and a QSO record of CALLS.QSO as values.
//
// Fields are found by name in whatever order the table stores them, and
// fields the log does not know are left alone, so tables made by other
// programs (another field order, further columns) are read and written
// alike. Text fields come back as stored, padded to the table's width;
// written values are padded or cut to it by the table.
#pragma once

#include <string>

#include "base/date.h"
#include "table/table.h"

namespace veldora::logbook {

struct CallRecord {
  std::string WAE, CALL, NAME, LOC;
  Date DATUM;
  std::string MODE, PROP, DOK;
  std::string QSL;  // "QSL" for a card received, blanks for none
  friend bool operator==(const CallRecord&, const CallRecord&) = default;
};

struct QsoRecord {
  std::string CALL;
  Date DATUM;
  std::string MODE, PROP;
  friend bool operator==(const QsoRecord&, const QsoRecord&) = default;
};

// The current record (empty values at end-of-file). A table that lacks one
// of the fields is an undefined identifier.
CallRecord read_call(const table::Table& t);
QsoRecord read_qso(const table::Table& t);

// Into the current record; every open index follows.
void write_call(table::Table& t, const CallRecord& r);
void write_qso(table::Table& t, const QsoRecord& r);

}  // namespace veldora::logbook
