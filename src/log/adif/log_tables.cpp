/*
 * Opens a log table without indexes first, so its fields are checked against def before any index
 * is attached.
 */
#include "log/adif/log_tables.h"

#include "schema/supplied_table.h"

namespace veldora::adif {

table::Table& open_log_table(table::WorkAreas& db, const std::string& path, const schema::TableDef& def,
                             const std::vector<table::IndexFile>& indexes) {
  db.use(path);
  table::Table* t = db.table();
  if (!t) throw Error(table::make_report(db.site, ErrorClass::open, "not a table", path));
  schema::check_fields(*t, def, path, db.site);
  if (indexes.empty()) return *t;
  // The area is used a second time, so the table is fetched anew instead of returning t.
  db.use(path, indexes);
  return *db.table();
}

}  // namespace veldora::adif
