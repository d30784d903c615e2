// Opening the log's tables for the ADIF commands.
//
// The work areas leave an area empty, without a report, for a file whose
// first byte is not that of a table (the callbook at rest); for a table of
// the log that only means damage, so here it is an open error like any
// other file that cannot be read.
#pragma once

#include <string>
#include <vector>

#include "table/work_areas.h"

namespace veldora::adif {

// The table at path, opened in the current area with these indexes.
table::Table& open_log_table(table::WorkAreas& db, const std::string& path,
                             const std::vector<table::IndexFile>& indexes = {});

}  // namespace veldora::adif
