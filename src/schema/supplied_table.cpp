#include "schema/supplied_table.h"

#include <utility>

namespace veldora::schema {

namespace {

// Takes the retry screen away from the work areas for one scope, so that a
// failure comes back to the caller instead of being offered for a retry.
class NoRetry {
 public:
  explicit NoRetry(table::WorkAreas& db) : db_(db), saved_(std::exchange(db.on_open_error, {})) {}
  ~NoRetry() { db_.on_open_error = std::move(saved_); }
  NoRetry(const NoRetry&) = delete;
  NoRetry& operator=(const NoRetry&) = delete;

 private:
  table::WorkAreas& db_;
  std::function<void(const ErrorReport&)> saved_;
};


// Empties the area after a failure; what closing may report adds nothing.
void drop(table::WorkAreas& db) {
  try {
    db.close();
  } catch (const Error&) {
  }
}

}  // namespace

std::optional<ErrorReport> try_use_supplied(table::WorkAreas& db, const TableDef& def, const Fits& fits) {
  NoRetry no_retry(db);
  try {
    db.use(def.file);
    table::Table* t = db.table();
    const std::string mismatch = t ? table::field_mismatch(t->fields(), def.fields) : "";
    if (!t || !mismatch.empty() || (fits && !fits(*t))) {
      drop(db);
      ErrorReport r = table::make_report(db.site, ErrorClass::open, "open error", def.file, 0);
      r.reason = mismatch;
      return r;
    }
    // A missing index is built, which makes it the only one; the others
    // are opened after it and the first one named controls again.
    for (const table::IndexFile& ix : def.indexes)
      if (!db.exists(ix.file)) db.build_index(ix.key, ix.file);
    if (!def.indexes.empty()) db.use(def.file, def.indexes);
    return std::nullopt;
  } catch (const Error& e) {
    if (e.report().cls == ErrorClass::fatal) throw;  // out of memory is no fault of the file
    drop(db);
    return e.report();
  }
}

void use_supplied(table::WorkAreas& db, const TableDef& def, const Fits& fits) {
  while (auto report = try_use_supplied(db, def, fits)) {
    if (!db.on_open_error) throw Error(*report);
    db.on_open_error(*report);
  }
}

}  // namespace veldora::schema
