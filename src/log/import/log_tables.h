// Opening the log's tables for the imports and exports.
//
// The work areas leave an area empty, without a report, for a table stored
// closed (0 in its first byte, as the callbook rests); the log's tables are
// never stored so, and for them it means damage: here it is an open error
// like any other file that cannot be read.
#pragma once

#include <string>
#include <vector>

#include "log/prefix/prefix_lookup.h"
#include "schema/tables.h"
#include "table/work_areas.h"

namespace veldora::logbook {

// The table at path, opened in the current area with these indexes, once
// it proved to have the fields of def (an open error "wrong fields" when
// not, before any index is read or built).
table::Table& open_log_table(table::WorkAreas& db, const std::string& path, const schema::TableDef& def,
                             const std::vector<table::IndexFile>& indexes = {});

// The prefix table of dir as a lookup, read in area 2 (closed again) in
// stored order, so that a missing WAEPRF.IDX does not matter: the lookup
// sorts the rows itself.
prefix::PrefixLookup read_prefix_lookup(table::WorkAreas& db, const std::string& dir);

}  // namespace veldora::logbook
