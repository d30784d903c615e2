#include "schema/supplied_table.h"

#include <algorithm>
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

const char* type_name(char type) {
  switch (type) {
    case 'C': return "text";
    case 'N': return "numeric";
    case 'D': return "date";
    case 'L': return "logical";
    default: return "of another type";
  }
}

// Empties the area after a failure; what closing may report adds nothing.
void drop(table::WorkAreas& db) {
  try {
    db.close();
  } catch (const Error&) {
  }
}

}  // namespace

std::string missing_field(const std::vector<table::FieldDef>& fields, const TableDef& def) {
  for (const table::FieldDef& want : def.fields) {
    const auto f = std::find_if(fields.begin(), fields.end(), [&](const table::FieldDef& g) { return g.name == want.name; });
    if (f == fields.end()) return std::string("no ") + type_name(want.type) + " field " + want.name;
    if (table::kept_as_bytes(*f)) return table::unusable_field(*f);
    if (f->type != want.type) return "field " + want.name + " is " + type_name(f->type) + ", not " + type_name(want.type);
  }
  return {};
}

std::string wrong_fields(const std::vector<table::FieldDef>& fields, const TableDef& def, const Fits& fits) {
  std::string what = missing_field(fields, def);
  if (what.empty() && fits) what = fits(fields);
  return what;
}

ErrorReport wrong_fields_report(const table::Site& site, const std::string& name, const std::string& what) {
  ErrorReport r = table::make_report(site, ErrorClass::open, "open error", name, 0);
  r.reason = kWrongFields;
  r.detail = "has the wrong fields: " + what;
  return r;
}

void check_fields(const table::Table& t, const TableDef& def, const std::string& name, const table::Site& site) {
  if (const std::string what = missing_field(t, def); !what.empty()) throw Error(wrong_fields_report(site, name, what));
}

std::optional<ErrorReport> check_table_file(table::WorkAreas& db, const TableDef& def, const Fits& fits,
                                            const std::string& name) {
  const std::string& file = name.empty() ? def.file : name;
  table::Table::Counted c = table::Table::count_records(db.fs(), file, db.site, def.versions);
  if (c.error) return c.error;
  if (!c.count) return table::make_report(db.site, ErrorClass::open, "open error", file, 0);
  if (const std::string what = wrong_fields(c.fields, def, fits); !what.empty())
    return wrong_fields_report(db.site, file, what);
  return std::nullopt;
}

TableDef with_indexes(const TableDef& def, std::vector<table::IndexFile> indexes) {
  return {def.file, def.fields, std::move(indexes), def.versions};
}

std::optional<ErrorReport> try_use_supplied(table::WorkAreas& db, const TableDef& def, const Fits& fits) {
  NoRetry no_retry(db);
  try {
    // The fields are checked from the header, before a record is read or
    // an index opened on them.
    db.close();
    if (auto report = check_table_file(db, def, fits)) return report;
    // A missing index is built, which makes it the only one; the others
    // are opened after it and the first one named controls again.
    bool missing = false;
    for (const table::IndexFile& ix : def.indexes) missing = missing || !db.exists(ix.file);
    if (missing) {
      db.use(def.file, {}, def.versions);
      for (const table::IndexFile& ix : def.indexes)
        if (!db.exists(ix.file)) db.build_index(ix.key, ix.file);
    }
    db.use(def.file, def.indexes, def.versions);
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

void require_table_file(table::WorkAreas& db, const TableDef& def) {
  while (auto report = check_table_file(db, def)) {
    if (!db.on_open_error) throw Error(*report);
    db.on_open_error(*report);
  }
}

}  // namespace veldora::schema
