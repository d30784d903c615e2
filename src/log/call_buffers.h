// The record under work in the record buffers, copied from and to a table.
//
// A call record of CALLS.DAT and a further QSO of CALLS.QSO exist in memory
// only as the record buffers of the globals (M_WAE, M_CALL, M_NAME, M_LOC,
// M_DATUM, M_MODE, M_PROP, M_DOK, M_QSL): every screen, the statistics
// build and the imports work on them. Fields are found by name in whatever
// order the table stores them, and fields the log does not know are left
// alone, so tables made by other programs are read and written alike. Text
// buffers hold the stored text padded to the table's width; M_QSL holds "Y"
// for QSL = "QSL" and "N" for blanks.
#pragma once

#include "state/globals.h"
#include "table/table.h"

namespace veldora::logbook {

// The current call record into the buffers (empty values at end-of-file).
// A table that lacks one of the fields is an undefined identifier.
void load_call(const table::Table& t, state::Globals& G);
// The buffers into the current call record, in one write; every open
// index follows.
void store_call(table::Table& t, const state::Globals& G);

// The current QSO record into M_CALL, M_DATUM, M_MODE, M_PROP, and back.
void load_qso(const table::Table& t, state::Globals& G);
void store_qso(table::Table& t, const state::Globals& G);

// The buffers as a new record, written in one piece (a program killed
// meanwhile leaves the whole record or none); every open index follows.
void append_call(table::Table& t, const state::Globals& G);
void append_qso(table::Table& t, const state::Globals& G);

}  // namespace veldora::logbook
