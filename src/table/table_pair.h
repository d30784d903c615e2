// A table and its one index replaced together, as the commands that rewrite
// a whole table (the prefix table, a square file) do.
//
// The new pair is written in full beside the old one ("NAME.new") and only
// then renamed over it, the table first and its index second, each taking
// the permissions of the file it replaces. A failure before the table is
// renamed leaves the old pair as it was; one between the two renames
// leaves the new table with the old index, which no longer fits it and is
// rebuilt when the table is next opened. No temporary file is left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/field.h"
#include "table/site.h"
#include "table/table.h"

namespace veldora::table {

// Creates the table at dat with fields, lets fill append its records, builds
// the index on key at idx, and installs both. Failures are Errors (a write
// error naming the file and the errno).
void replace_table_pair(FileSystem& fs, const std::string& dat, const std::string& idx,
                        const std::vector<FieldDef>& fields, std::string_view key,
                        const std::function<void(Table&)>& fill, const Site& site);

}  // namespace veldora::table
