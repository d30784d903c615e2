#include "app/demo_data.h"

#include <cstring>

#include "app/demo_log.h"
#include "app/first_run.h"
#include "base/error.h"
#include "schema/tables.h"
#include "table/dbf_layout.h"
#include "table/file_replacement.h"
#include "table/table.h"
#include "table/table_image.h"

namespace veldora::app {
namespace {

using table::FieldDef;

struct DemoSite {
  Where where{"DEMO", 0, {}};
  table::Site site{&where};
};

using table::TableImage;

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
  std::vector<table::IndexFile> files;
  for (const auto& ix : o.indexes) files.emplace_back(in_dir(dir, ix.file), ix.key);
  if (!files.empty()) t.table->build_indexes(files);
  t.table->close();
}

std::vector<Output> outputs(const demo::DemoStation& st) {
  std::vector<Output> out;
  Output calls(schema::kCalls);
  calls.image.reserve(st.calls.size());
  for (const auto& c : st.calls)
    calls.image.add({c.wae, c.call, c.name, c.loc, c.datum.ymd(), c.mode, c.prop, c.dok, c.qsl});
  out.push_back(std::move(calls));

  Output qsos(schema::kQso);
  qsos.image.reserve(st.qsos.size());
  for (const auto& q : st.qsos) qsos.image.add({q.call, q.datum.ymd(), q.mode, q.prop});
  out.push_back(std::move(qsos));

  Output book(schema::kCallbook, true);
  book.image.reserve(st.callbook.size());
  for (const auto& d : st.callbook) {
    const demo::CallbookEntry e = d.texts();
    book.image.add({e.call, e.wae, e.loc, e.locneu, e.qrv2ms, e.qrv6});
  }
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
      if (file_exists(in_dir(target.value_or(dir), f))) {
        r.existing = f;
        return r;
      }
  }
  const Date stamp = *Date::from_ymd(1995, 12, 31);
  for (const auto& o : outs) {
    const std::string path = in_dir(dir, o.file);
    o.image.write(table::posix_file_system(), path, stamp, DemoSite().site, path);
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
