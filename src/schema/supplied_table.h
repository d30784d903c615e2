// Opening a table the operator supplies (the friends' list, the square
// files), made with any dBASE tool rather than by the program.
//
// Such a table is checked before it is used: every field of its
// definition must be there with its type (further fields are ignored), and
// the caller may ask more of it. A table that fails, or whose file is
// damaged, is an open error naming the file, as a damaged table is. Its
// indexes are built from the table when their files are missing, and
// rebuilt when stale or made by another program, as for every other index.
#pragma once

#include <functional>
#include <optional>

#include "base/error.h"
#include "schema/tables.h"
#include "table/work_areas.h"

namespace veldora::schema {

// What the caller asks of the table beyond its fields.
using Fits = std::function<bool(const table::Table&)>;

// Opens the table in the current area with its indexes, the first one
// controlling, on its first record; without the retry screen: nullopt when
// it is open, else the report of what is wrong (the area is then empty).
// A missing table file is reported like any other failure.
std::optional<ErrorReport> try_use_supplied(table::WorkAreas& db, const TableDef& def, const Fits& fits = {});

// The same with the work areas' retry screen for its failures.
void use_supplied(table::WorkAreas& db, const TableDef& def, const Fits& fits = {});

}  // namespace veldora::schema
