#include "app/demo_data.h"

#include <cstring>

#include "app/demo_log.h"
#include "app/first_run.h"
#include "base/error.h"
#include "schema/tables.h"
#include "table/dbf_layout.h"
#include "table/file_replacement.h"
#include "table/table.h"

namespace veldora::app {
namespace {

using table::FieldDef;

struct DemoSite {
  std::string proc = "DEMO";
  int line = 0;
  table::Site site{&proc, &line};
};

// A whole table file built in memory, so that thousands of records reach
// the disk in one write instead of one write per field.
class TableImage {
 public:
  explicit TableImage(const std::vector<FieldDef>& fields) : layout_(table::make_layout(fields)) {}

  // One record from the field values in field order; texts are padded with
  // blanks to the field width.
  void add(const std::vector<std::string>& values) {
    std::string rec(layout_.record_len, ' ');
    for (std::size_t i = 0; i < values.size() && i < layout_.fields.size(); ++i)
      rec.replace(layout_.offsets[i], std::min<std::size_t>(values[i].size(), layout_.fields[i].len),
                  values[i].substr(0, layout_.fields[i].len));
    records_ += rec;
    ++layout_.count;
  }

  void write(const std::string& path, Date stamp) const {
    std::string bytes = table::header_bytes(layout_, stamp) + records_ + table::kEndOfData;
    table::FileReplacement out(table::posix_file_system(), path);
    int err = out.open();
    if (!err) err = out.write(bytes.data(), bytes.size());
    if (!err) err = out.commit();
    if (err) {
      DemoSite s;
      table::raise(s.site, ErrorClass::data, "write error", path, err);
    }
  }

 private:
  table::Layout layout_;
  std::string records_;
};

// The output of one table: its image and the index files built on it.
struct Output {
  Output(const schema::TableDef& def, bool rest = false)
      : file(def.file), image(def.fields), indexes(def.indexes), at_rest(rest) {}
  std::string file;
  TableImage image;
  std::vector<table::IndexFile> indexes;
  bool at_rest = false;  // the callbook: 0 in the first byte when done
};

void build_indexes(const std::string& dir, const Output& o) {
  DemoSite s;
  table::Table::Opened t = table::Table::open(table::posix_file_system(), in_dir(dir, o.file), s.site);
  if (!t.table) throw Error(t.error ? *t.error : table::make_report(s.site, ErrorClass::open, "open error", o.file));
  for (const auto& ix : o.indexes) t.table->build_index(ix.key, in_dir(dir, ix.file));
  t.table->close();
}

std::vector<Output> outputs(const demo::DemoStation& st) {
  std::vector<Output> out;
  Output calls(schema::kCalls);
  for (const auto& c : st.calls)
    calls.image.add({c.wae, c.call, c.name, c.loc, c.datum.ymd(), c.mode, c.prop, c.dok, c.qsl});
  out.push_back(std::move(calls));

  Output qsos(schema::kQso);
  for (const auto& q : st.qsos) qsos.image.add({q.call, q.datum.ymd(), q.mode, q.prop});
  out.push_back(std::move(qsos));

  Output book(schema::kCallbook, true);
  for (const auto& e : st.callbook) book.image.add({e.call, e.wae, e.loc, e.locneu, e.qrv2ms, e.qrv6});
  out.push_back(std::move(book));

  // The list shows a friend as call, two blanks and locator in 16 columns.
  Output users(schema::kUsers);
  for (const auto& f : st.friends) users.image.add({f.call, f.loc});
  out.push_back(std::move(users));

  auto square_file = [&](const std::string& call, const std::vector<std::string>& squares) {
    Output o(*schema::square_file(call));  // generated calls are plain
    for (const auto& q : squares) o.image.add({q});
    out.push_back(std::move(o));
  };
  for (const auto& f : st.friends) square_file(f.call, f.squares);
  square_file(demo_call, st.own_squares);
  return out;
}

}  // namespace

DemoResult make_demo(const std::string& dir, int size, std::uint64_t seed, const std::optional<std::string>& target) {
  const demo::DemoStation st = demo::generate_station(size, seed);
  const std::vector<Output> outs = outputs(st);
  DemoResult r;
  for (const auto& o : outs) {
    std::vector<std::string> files{o.file};
    for (const auto& ix : o.indexes) files.push_back(ix.file);
    for (const auto& f : files)
      if (exists_any_case(in_dir(target.value_or(dir), f))) {
        r.existing = f;
        return r;
      }
  }
  const Date stamp = *Date::from_ymd(1995, 12, 31);
  for (const auto& o : outs) {
    const std::string path = in_dir(dir, o.file);
    o.image.write(path, stamp);
    build_indexes(dir, o);
    if (o.at_rest) store_at_rest(path);
  }
  r.calls = static_cast<int>(st.calls.size());
  r.qsos = static_cast<int>(st.qsos.size());
  r.callbook = static_cast<int>(st.callbook.size());
  for (const auto& f : st.friends) r.friends.push_back(f.call);
  r.own_squares = static_cast<int>(st.own_squares.size());
  return r;
}

}  // namespace veldora::app
