#include "log/import/log_tables.h"

#include "schema/supplied_table.h"

namespace veldora::logbook {

table::Table& open_log_table(table::WorkAreas& db, const std::string& path, const schema::TableDef& def,
                             const std::vector<table::IndexFile>& indexes) {
  if (auto report = schema::check_table_file(db, def, {}, path)) {
    if (report->reason.empty() && !report->os_error) report->text = "not a table";
    throw Error(*report);
  }
  db.use(path, indexes);
  table::Table* t = db.table();
  if (!t) throw Error(table::make_report(db.site, ErrorClass::open, "not a table", path));
  return *t;
}

}  // namespace veldora::logbook
