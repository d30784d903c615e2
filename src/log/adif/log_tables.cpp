#include "log/adif/log_tables.h"

namespace veldora::adif {

table::Table& open_log_table(table::WorkAreas& db, const std::string& path,
                             const std::vector<table::IndexFile>& indexes) {
  db.use(path, indexes);
  table::Table* t = db.table();
  if (!t) throw Error(table::make_report(db.site, ErrorClass::open, "not a table", path));
  return *t;
}

}  // namespace veldora::adif
