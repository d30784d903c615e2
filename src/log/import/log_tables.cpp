/*
 * Checks a table's fields before opening it and throws an Error when either step yields no table;
 * the prefix rows are read through the same path.
 */
#include "log/import/log_tables.h"

#include "base/text.h"
#include "schema/supplied_table.h"
#include "table/file_system.h"

namespace veldora::logbook {

table::Table& open_log_table(table::WorkAreas& db, const std::string& path, const schema::TableDef& def,
                             const std::vector<table::IndexFile>& indexes) {
  if (auto report = schema::check_table_file(db, def, {}, path)) {
    // A report with neither reason nor system error gets the same text as the empty area below.
    if (report->reason.empty() && !report->os_error) report->text = "not a table";
    throw Error(*report);
  }
  db.use(path, indexes);
  table::Table* t = db.table();
  if (!t) throw Error(table::make_report(db.site, ErrorClass::open, "not a table", path));
  return *t;
}

prefix::PrefixLookup read_prefix_lookup(table::WorkAreas& db, const std::string& dir) {
  std::vector<prefix::PrefixRow> rows;
  // Area 2 stays current on return, so callers must select their own area again.
  db.select(2);
  const table::Table& t = open_log_table(db, table::in_dir(dir, schema::kPrefix.file), schema::kPrefix);
  for (db.go_top(); !db.eof(); db.skip())
    rows.push_back({std::string(trim(t.view("PREFIX"))), std::string(trim(t.view("DXCC")))});
  // The rows own copies of their text, so the table can close first.
  db.close();
  return prefix::PrefixLookup(std::move(rows));
}

}  // namespace veldora::logbook
