// Opening a table by what the program asks of its fields: the tables the
// operator supplies (the friends' list, the square files), made with any
// dBASE tool rather than by the program, and the program's own tables
// wherever one may come from another program (the log, the statistics).
//
// Such a table is checked before it is used: every field of its
// definition must be there with its type (further fields and another
// order are fine), and the caller may ask more of it. A table that fails
// is an open error naming the file with the reason "wrong fields" and the
// detail saying which field ("has the wrong fields: no numeric field
// DIST"); a damaged file is the open error it always is. Its indexes are
// built from the table when their files are missing, and rebuilt when
// stale or made by another program, as for every other index.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "schema/tables.h"
#include "table/work_areas.h"

namespace veldora::schema {

// What the caller asks of the table's fields beyond those of its
// definition: "" when they fit, else what is wrong ("field SQR is
// narrower than 4").
using Fits = std::function<std::string(const std::vector<table::FieldDef>&)>;

// "" when the fields hold every field of def with its type, else the first
// that is missing or of another type: "no numeric field DIST", "field
// DIST is text, not numeric".
std::string missing_field(const std::vector<table::FieldDef>& fields, const TableDef& def);
inline std::string missing_field(const table::Table& t, const TableDef& def) { return missing_field(t.fields(), def); }
// "" when the fields are those of def and fit, else what is wrong.
std::string wrong_fields(const std::vector<table::FieldDef>& fields, const TableDef& def, const Fits& fits = {});
// The open error of a table whose fields are wrong; `what` as above.
ErrorReport wrong_fields_report(const table::Site& site, const std::string& name, const std::string& what);
// Throws that open error when the table at `name` is not one of def.
void check_fields(const table::Table& t, const TableDef& def, const std::string& name, const table::Site& site);
// Checks the table file `name` (def.file when empty) from its header
// alone, before a record is read or an index opened on its fields: nullopt
// when it is a table with the fields of def that fits, else the open error
// to report (a table stored closed is one without a reason).
std::optional<ErrorReport> check_table_file(table::WorkAreas& db, const TableDef& def, const Fits& fits = {},
                                            const std::string& name = {});

// Opens the table in the current area with its indexes, the first one
// controlling, on its first record; without the retry screen: nullopt when
// it is open, else the report of what is wrong (the area is then empty).
// A missing table file is reported like any other failure.
std::optional<ErrorReport> try_use_supplied(table::WorkAreas& db, const TableDef& def, const Fits& fits = {});

// The same with the work areas' retry screen for its failures.
void use_supplied(table::WorkAreas& db, const TableDef& def, const Fits& fits = {});

// Checks the table file from its header as check_table_file does, with the
// work areas' retry screen for a table that is not one of def.
void require_table_file(table::WorkAreas& db, const TableDef& def);

// The definition of a table opened with other indexes than all of its own
// (some of them, or none).
TableDef with_indexes(const TableDef& def, std::vector<table::IndexFile> indexes);

}  // namespace veldora::schema
