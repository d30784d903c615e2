#include "app/demo_data.h"

#include <cstring>
#include <exception>
#include <functional>
#include <thread>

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

// One table of the station: its definition and what fills its image. The
// images are made and written one at a time, so that only one of them is
// in memory beside the station.
struct Output {
  schema::TableDef def;
  std::function<void(TableImage&)> fill;
  bool at_rest = false;  // the callbook: 0 in the first byte when done
  bool large = false;    // written by a thread of its own
};

void build_indexes(const std::string& dir, const Output& o) {
  DemoSite s;
  table::Table::Opened t = table::Table::open(table::posix_file_system(), in_dir(dir, o.def.file), s.site);
  if (!t.table) throw Error(t.error ? *t.error : table::make_report(s.site, ErrorClass::open, "open error", o.def.file));
  std::vector<table::IndexFile> files;
  for (const auto& ix : o.def.indexes) files.emplace_back(in_dir(dir, ix.file), ix.key);
  if (!files.empty()) t.table->build_indexes(files);
  t.table->close();
}

// A large table from rows of the station: each row's texts go into the
// image, and the rows' memory is given back once the image is made.
template <class Row, class Add>
Output rows_output(const schema::TableDef& def, std::vector<Row>& rows, Add add, bool at_rest = false) {
  return {def,
          [&rows, add](TableImage& image) {
            image.reserve(rows.size());
            for (const Row& row : rows) add(image, row.texts());
            std::vector<Row>().swap(rows);
          },
          at_rest, true};
}

std::vector<Output> outputs(demo::DemoStation& st) {
  std::vector<Output> out;
  out.push_back(rows_output(schema::kCalls, st.calls, [](TableImage& image, const demo::LogCall& c) {
    image.add({c.wae, c.call, c.name, c.loc, c.datum.ymd(), c.mode, c.prop, c.dok, c.qsl});
  }));
  out.push_back(rows_output(schema::kQso, st.qsos, [](TableImage& image, const demo::FurtherQso& q) {
    image.add({q.call, q.datum.ymd(), q.mode, q.prop});
  }));
  out.push_back(rows_output(
      schema::kCallbook, st.callbook,
      [](TableImage& image, const demo::CallbookEntry& e) {
        image.add({e.call, e.wae, e.loc, e.locneu, e.qrv2ms, e.qrv6});
      },
      true));
  // The list shows a friend as call, two blanks and locator in 16 columns.
  out.push_back({schema::kUsers, [&st](TableImage& image) {
                   for (const auto& f : st.friends) image.add({f.call, f.loc});
                 }});
  auto square_file = [&](const std::string& call, const std::vector<std::string>& squares) {
    out.push_back({*schema::square_file(call), [&squares](TableImage& image) {  // generated calls are plain
                     for (const auto& q : squares) image.add({q});
                   }});
  };
  for (const auto& f : st.friends) square_file(f.call, f.squares);
  square_file(demo_call, st.own_squares);
  return out;
}

}  // namespace

DemoResult make_demo(const std::string& dir, int size, std::uint64_t seed, const std::optional<std::string>& target) {
  demo::DemoStation st = demo::generate_station(size, seed);
  DemoResult r;
  r.calls = static_cast<int>(st.calls.size());
  r.qsos = static_cast<int>(st.qsos.size());
  r.callbook = static_cast<int>(st.callbook.size());
  for (const auto& f : st.friends) r.friends.push_back(f.call);
  r.own_squares = static_cast<int>(st.own_squares.size());
  const std::vector<Output> outs = outputs(st);
  for (const auto& o : outs) {
    std::vector<std::string> files{o.def.file};
    for (const auto& ix : o.def.indexes) files.push_back(ix.file);
    for (const auto& f : files)
      if (file_exists(in_dir(target.value_or(dir), f))) {
        DemoResult none;
        none.existing = f;
        return none;
      }
  }
  const Date stamp = *Date::from_ymd(1995, 12, 31);
  auto write = [&](const Output& o) {
    const std::string path = in_dir(dir, o.def.file);
    {
      TableImage image(o.def.fields);
      o.fill(image);
      image.write(table::posix_file_system(), path, stamp, DemoSite().site, path);
    }
    build_indexes(dir, o);
    if (o.at_rest) store_at_rest(path);
  };
  // The log, the QSOs and the callbook are written side by side; each
  // lets go of its rows once its image is made.
  std::vector<std::exception_ptr> failed(outs.size());
  auto write_kept = [&](std::size_t i) {
    try {
      write(outs[i]);
    } catch (...) {
      failed[i] = std::current_exception();
    }
  };
  std::vector<std::thread> writers;
  for (std::size_t i = 0; i < outs.size(); ++i)
    if (outs[i].large) writers.emplace_back(write_kept, i);
  for (std::size_t i = 0; i < outs.size(); ++i)
    if (!outs[i].large) write_kept(i);
  for (auto& t : writers) t.join();
  for (const auto& e : failed)
    if (e) std::rethrow_exception(e);
  return r;
}

}  // namespace veldora::app
