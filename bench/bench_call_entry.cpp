// The call-entry screen on big logs made from the demonstration generator:
// 100,000 and 1,000,000 calls, as many further QSOs, and a callbook of
// 1,000,000 calls. Each figure is printed beside its floor, measured in the
// same run on the same bytes:
//
//   WorkedCall      a worked call typed until its record, distance and
//                   further-QSO list are on screen (the key wait): the whole
//                   step, opening CALLS.DAT with its five indexes included,
//                   and the lookup alone with CALLS.DAT already open;
//   NewCall         a new call typed until its form is ready, callbook and
//                   prefix table looked up: the same two ways;
//   DeleteCall      F3 and Y on a worked call: mark, pack, five indexes,
//                   and closing the table (the index files written);
//   Floor*          a plain loop over the QSO table's bytes (the further-QSO
//                   scan), one read of the files the step opens, std::sort
//                   of the call keys (one index rebuilt), one pwrite of the
//                   table's bytes (the pack).
//
// The log's calls are the generator's 100,000 calls; the larger log repeats
// them with a portable suffix ("/1" ... "/9"), so every call is unique, and
// their QSOs with them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_data.h"
#include "app/demo_log.h"
#include "app/first_run.h"
#include "bench_tables.h"
#include "log/call_entry.h"
#include "log/further_qsos.h"
#include "log/new_call.h"
#include "log/record_screen.h"
#include "geo/locator_checks.h"
#include "schema/tables.h"
#include "table/dbf_layout.h"
#include "table/table.h"
#include "table/work_areas.h"
#include "ui/scripted_backend.h"

namespace {

using namespace veldora;
namespace fs = std::filesystem;

constexpr int kBase = 100000;
constexpr std::uint64_t kSeed = 1992;

const app::demo::DemoStation& station() {
  static const app::demo::DemoStation st = app::demo::generate_station(kBase, kSeed);
  return st;
}

std::string variant(const std::string& call, int k) { return k == 0 ? call : call + "/" + std::to_string(k); }

// A table file written in one go, then its indexes built.
class Image {
 public:
  explicit Image(const schema::TableDef& def) : def_(def), layout_(table::make_layout(def.fields)) {}
  void add(const std::vector<std::string>& values) {
    std::string rec(layout_.record_len, ' ');
    for (std::size_t i = 0; i < values.size(); ++i)
      rec.replace(layout_.offsets[i], std::min<std::size_t>(values[i].size(), layout_.fields[i].len),
                  values[i].substr(0, layout_.fields[i].len));
    bytes_ += rec;
    ++layout_.count;
  }
  void write(const fs::path& dir) const {
    std::ofstream out(dir / def_.file, std::ios::binary);
    out << table::header_bytes(layout_, *Date::from_ymd(1995, 12, 31)) << bytes_ << table::kEndOfData;
    out.close();
    std::string proc = "BENCH";
    int line = 0;
    table::Site site{&proc, &line};
    auto t = table::Table::open(table::posix_file_system(), (dir / def_.file).string(), site);
    for (const auto& ix : def_.indexes) t.table->build_index(ix.key, (dir / ix.file).string());
    t.table->close();
  }

 private:
  schema::TableDef def_;
  table::Layout layout_;
  std::string bytes_;
};

struct Log {
  fs::path dir;
  int size = 0;
  std::vector<std::string> worked;    // calls with at most five further QSOs
  std::vector<std::string> in_book;   // new calls the callbook knows
  std::vector<std::string> to_delete;
};

// The data directory of one size, made once per run and removed at exit.
class Directories {
 public:
  ~Directories() {
    for (auto& [size, log] : logs_) fs::remove_all(log.dir);
  }
  const Log& get(int size) {
    auto it = logs_.find(size);
    if (it == logs_.end()) it = logs_.emplace(size, make(size)).first;
    return it->second;
  }

 private:
  std::map<int, Log> logs_;

  static Log make(int size) {
    const auto& st = station();
    Log log;
    log.size = size;
    char tmpl[] = "/tmp/veldora-bench-entry-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    log.dir = tmpl;
    const int copies = size / kBase;
    Image calls(schema::kCalls), qsos(schema::kQso), book(schema::kCallbook);
    for (int k = 0; k < copies; ++k)
      for (const auto& c : st.calls)
        calls.add({c.wae, variant(c.call, k), c.name, c.loc, c.datum.ymd(), c.mode, c.prop, c.dok, c.qsl});
    std::map<std::string, int> per_call;
    for (int k = 0; k < copies; ++k)
      for (int i = 0; i < kBase; ++i) {
        const auto& q = st.qsos[static_cast<std::size_t>(i)];
        qsos.add({variant(q.call, k), q.datum.ymd(), q.mode, q.prop});
        if (k == 0) ++per_call[q.call];
      }
    for (const auto& d : st.callbook) {
      const auto e = d.texts();
      book.add({e.call, e.wae, e.loc, e.locneu, e.qrv2ms, e.qrv6});
    }
    calls.write(log.dir);
    qsos.write(log.dir);
    book.write(log.dir);
    app::store_at_rest((log.dir / schema::kCallbook.file).string());
    Image own(*schema::square_file(app::demo_call));
    for (const auto& s : st.own_squares) own.add({s});
    own.write(log.dir);
    std::ostringstream quiet;
    app::install_prefix_table(log.dir.string(), app::shipped_table_places(), quiet);

    // Calls spread over the whole key range: the last copy's, which the log
    // scans past every other copy to find.
    std::map<std::string, bool> logged;
    for (const auto& c : st.calls) logged[c.call] = true;
    for (std::size_t i = 0; i < st.calls.size() && log.worked.size() < 512; i += 97)
      if (per_call[st.calls[i].call] <= 5) log.worked.push_back(variant(st.calls[i].call, copies - 1));
    for (std::size_t i = 0; i < st.callbook.size() && log.in_book.size() < 512; i += 1931)
      if (const std::string call = st.callbook[i].texts().call; !logged.count(call)) log.in_book.push_back(call);
    for (std::size_t i = 5; i < st.calls.size() && log.to_delete.size() < 64; i += 1499)
      log.to_delete.push_back(st.calls[i].call);
    return log;
  }
};

Directories& directories() {
  static Directories d;
  return d;
}

// One screen session on a data directory: console, globals, work areas.
struct Session {
  explicit Session(const Log& log) : old(fs::current_path()) {
    fs::current_path(log.dir);
    G.MYCALL = app::demo_call;
    G.MYLOC = app::demo_locator;
    G.E_DATUM = *Date::from_ymd(1995, 6, 1);
  }
  ~Session() {
    db.close_all();
    fs::current_path(old);
  }
  // Runs a step until the keys run out (the wait that ends the measurement).
  template <class F>
  void until_wait(const std::string& keys, F&& step) {
    be.add(keys);
    try {
      step();
    } catch (const ui::ScriptEnd&) {
    }
  }
  void open_log() {
    db.select(1);
    db.use(schema::kCalls.file, schema::kCalls.indexes);
  }
  fs::path old;
  ui::ScriptedBackend be;
  ui::Console con{be};
  state::Globals G;
  table::WorkAreas db;
  state::Context cx{G, con, &db};
};

std::string typed(const std::string& call) { return "\"" + call + "\" Enter"; }
std::string padded(const std::string& call) { return (call + "          ").substr(0, 10); }

void BM_WorkedCall(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    s.until_wait(typed(log.worked[i++ % log.worked.size()]), [&] { logbook::EINGABE(s.cx); });
    s.db.close_all();
  }
  state.counters["found"] = s.G.SATZ_OK;
}
BENCHMARK(BM_WorkedCall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WorkedCallLogOpen(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  s.open_log();
  std::size_t i = 0;
  for (auto _ : state) {
    s.G.M_CALL = padded(log.worked[i++ % log.worked.size()]);
    s.G.SATZ_OK = s.db.seek(s.G.M_CALL) ? 1 : 0;
    logbook::LESE_SATZ(s.cx);
    logbook::ZEIGE_SATZ(s.cx);
    geo::NEW_LOC(s.cx);
    logbook::CHECK_QSO(s.cx);
  }
  state.counters["found"] = s.G.SATZ_OK;
}
BENCHMARK(BM_WorkedCallLogOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_NewCall(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    s.until_wait(typed(log.in_book[i++ % log.in_book.size()]), [&] { logbook::EINGABE(s.cx); });
    s.db.close_all();
  }
  state.counters["new"] = s.G.SATZ_OK == 0;
}
BENCHMARK(BM_NewCall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_NewCallLogOpen(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  s.open_log();
  std::size_t i = 0;
  for (auto _ : state) {
    s.G.M_CALL = padded(log.in_book[i++ % log.in_book.size()]);
    s.G.SATZ_OK = s.db.seek(s.G.M_CALL) ? 1 : 0;
    s.until_wait("", [&] {
      logbook::LOESCHE_SA(s.cx);
      logbook::CALLBOOK(s.cx);
      logbook::ZEIGE_SATZ(s.cx);
      geo::NEW_LOC(s.cx);
      logbook::EDIT_SATZ(s.cx);
    });
    s.con.clear_buffer();
  }
  state.counters["new"] = s.G.SATZ_OK == 0;
}
BENCHMARK(BM_NewCallLogOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DeleteCall(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.open_log();
    const bool found = s.db.seek(padded(log.to_delete[i++ % log.to_delete.size()]));
    state.ResumeTiming();
    if (found) s.until_wait("\"y\" Enter", [&] { logbook::LOESCHE_CA(s.cx); });
    s.con.clear_buffer();
    s.db.close_all();
  }
  state.counters["calls_left"] = static_cast<double>(log.size);
}
BENCHMARK(BM_DeleteCall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(8);

// --- floors

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The further-QSO scan: one compare of the call field per record.
void BM_FloorScanQsoBytes(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  const std::string bytes = file_bytes(log.dir / schema::kQso.file);
  const table::Layout layout = table::make_layout(schema::kQso.fields);
  const std::size_t header = table::header_bytes(layout, Date()).size();
  const std::string call = padded(log.worked[0]);
  for (auto _ : state) {
    int n = 0;
    for (std::size_t at = header; at + layout.record_len <= bytes.size(); at += layout.record_len)
      n += std::memcmp(bytes.data() + at + 1, call.data(), 10) == 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FloorScanQsoBytes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One read of every file a worked call's step opens.
void BM_FloorReadFiles(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  std::vector<std::string> files{schema::kCalls.file, schema::kQso.file};
  for (const auto& ix : schema::kCalls.indexes) files.push_back(ix.file);
  std::size_t total = 0;
  for (const auto& f : files) total += fs::file_size(log.dir / f);
  std::unique_ptr<char[]> buf(new char[total]);
  for (auto _ : state) {
    std::size_t at = 0;
    for (const auto& f : files) {
      const int fd = ::open((log.dir / f).c_str(), O_RDONLY);
      const auto n = static_cast<std::size_t>(fs::file_size(log.dir / f));
      if (::pread(fd, buf.get() + at, n, 0) < 0) std::abort();
      ::close(fd);
      at += n;
    }
    benchmark::DoNotOptimize(buf.get());
  }
  state.counters["MB"] = static_cast<double>(total) / 1e6;
}
BENCHMARK(BM_FloorReadFiles)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One index rebuilt: the call keys with their record numbers (big-endian,
// as the index holds them), sorted as fixed-width entries.
void BM_FloorSortCallKeys(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  const std::string bytes = file_bytes(log.dir / schema::kCalls.file);
  bench::sort_key_entries(state, bench::key_entries(bytes, schema::kCalls.fields, 1));
}
BENCHMARK(BM_FloorSortCallKeys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The pack's rewrite: the table's bytes in one pwrite.
void BM_FloorWriteTable(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  const std::string bytes = file_bytes(log.dir / schema::kCalls.file);
  const fs::path target = log.dir / "FLOOR.TMP";
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (::pwrite(fd, bytes.data(), bytes.size(), 0) < 0) std::abort();
    ::close(fd);
  }
  fs::remove(target);
}
BENCHMARK(BM_FloorWriteTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
