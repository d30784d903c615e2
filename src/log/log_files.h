// The files of the VHF log: names, index keys and field lists.
//
// CALLS.DAT holds one call record per worked call and carries five
// indexes; CALLS.QSO holds the further QSOs and has no index; WAEPRF.DAT
// is the prefix table, read only. The program never creates the two log
// tables and reads and writes every field by name, so the field lists here
// give the layout to use when a table is made (tests, a new installation),
// not an order the program relies on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "table/field.h"
#include "table/table.h"
#include "table/work_areas.h"

namespace veldora::logbook {

inline const std::string kCallsFile = "CALLS.DAT";
inline const std::string kQsoFile = "CALLS.QSO";
inline const std::string kPrefixFile = "WAEPRF.DAT";
inline const table::IndexFile kPrefixIndex{"WAEPRF.IDX", "PREFIX"};

inline const table::IndexFile kWaeIndex{"WAE.IDX", "WAE+CALL"};
inline const table::IndexFile kCallIndex{"CALL.IDX", "CALL"};
inline const table::IndexFile kLocIndex{"LOC.IDX", "LOC"};
inline const table::IndexFile kDatumIndex{"DATUM.IDX", "DATUM"};
inline const table::IndexFile kDokIndex{"DOK.IDX", "DOK"};

// The indexes of CALLS.DAT in the order the log entry rebuilds missing ones.
inline const std::array<table::IndexFile, 5> kCallsIndexes{kWaeIndex, kCallIndex, kLocIndex, kDatumIndex,
                                                            kDokIndex};

std::vector<table::FieldDef> calls_fields();
std::vector<table::FieldDef> qso_fields();
std::vector<table::FieldDef> prefix_fields();

// A file of the data directory, its name matched without regard to case.
bool file_exists(table::WorkAreas& db, const std::string& name);

}  // namespace veldora::logbook
