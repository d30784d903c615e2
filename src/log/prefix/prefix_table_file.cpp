#include "log/prefix/prefix_table_file.h"

#include <algorithm>
#include <memory>

#include "base/error.h"
#include "table/site.h"
#include "table/table.h"

namespace veldora::prefix {
namespace {

const std::string routine = "PREFIXES";
const int no_line = 0;
const table::Site site{&routine, &no_line};

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Takes the temporary files away again unless the new table was installed.
class Temporaries {
 public:
  Temporaries(table::FileSystem& fs, std::vector<std::string> paths) : fs_(fs), paths_(std::move(paths)) {}
  ~Temporaries() {
    // A leftover that cannot be removed is only clutter; the failure that
    // got us here is the one to report.
    for (const std::string& p : paths_)
      if (fs_.exists(p)) fs_.remove(p);
  }
  void release() { paths_.clear(); }

 private:
  table::FileSystem& fs_;
  std::vector<std::string> paths_;
};

void install(table::FileSystem& fs, const std::string& from, const std::string& to) {
  if (int err = fs.rename(from, fs.resolve(to))) table::raise(site, ErrorClass::data, "write error", to, err);
}

}  // namespace

void write_prefix_table(const std::vector<PrefixRow>& rows, const std::string& dir, table::FileSystem& fs) {
  const std::string dat = table::in_dir(dir, prefix_table_name), idx = table::in_dir(dir, prefix_index_name);
  const std::string new_dat = dat + ".new", new_idx = idx + ".new";
  Temporaries temporaries(fs, {new_dat, new_idx});
  {
    std::vector<table::FieldDef> fields = schema::kPrefix.fields;
    fields[0].len = std::max(fields[0].len, static_cast<int>(prefix_width));
    fields[1].len = std::max(fields[1].len, static_cast<int>(code_width));
    std::unique_ptr<table::Table> t = table::Table::create(fs, new_dat, fields, site);
    for (const PrefixRow& r : rows) {
      t->append_blank();
      t->replace("PREFIX", r.prefix);
      t->replace("DXCC", r.dxcc);
    }
    t->build_index(schema::kPrefixIndex.key, new_idx);
    t->close();
  }
  install(fs, new_dat, dat);
  install(fs, new_idx, idx);
  temporaries.release();
  if (int err = fs.sync_dir(dir.empty() ? "." : dir)) table::raise(site, ErrorClass::data, "write error", dir, err);
}

std::vector<PrefixRow> read_prefix_table(const std::string& dir, table::FileSystem& fs) {
  const std::string dat = table::in_dir(dir, prefix_table_name);
  table::Table::Opened opened = table::Table::open(fs, dat, site);
  if (!opened.table)
    throw Error(opened.error ? *opened.error : table::make_report(site, ErrorClass::open, "open error", dat));
  table::Table& t = *opened.table;
  if (auto err = t.open_index(table::IndexFile(table::in_dir(dir, prefix_index_name), schema::kPrefixIndex.key))) throw Error(*err);
  std::vector<PrefixRow> rows;
  for (t.go_top(); !t.eof(); t.skip()) rows.push_back({trimmed(t.text("PREFIX")), trimmed(t.text("DXCC"))});
  t.close();
  return rows;
}

}  // namespace veldora::prefix
