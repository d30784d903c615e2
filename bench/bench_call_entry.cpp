// The call-entry screen on big logs made from the demonstration generator:
// 10,000, 100,000 and 1,000,000 calls, as many further QSOs and more, and a
// callbook of 1,000,000 calls. Each figure is printed beside its floor,
// measured in the same run on the same bytes.
//
// Keystrokes, each timed from the key to the next key wait (the screen
// finished), the log opened and closed around every call as the screen
// does:
//   InputToCallField   the screen entered until the call field waits, the
//                      log opened and closed before (reopening it);
//   WorkedCallEnter    Enter after a worked call: record, distance, further
//                      QSOs on screen;
//   NewCallEnter       Enter after a new call found in the callbook: its
//                      form ready;
//   SaveNewCall        F2 in the new-call form until the next call field
//                      waits (bytes_written: what the process wrote);
//   WorkedCallAfterSave  Enter after a worked call typed right after a save;
//   FurtherQso         F5 on a worked call (saved just before), then F2 in
//                      the QSO form;
//   DeleteCall         Y to "SURE TO DELETE" until its message waits, and
//                      (next_key_ms) the key after it until the call field.
// Floors:
//   FloorSaveRecord    one pwrite and fdatasync of a call record;
//   FloorReadFiles     one read of every file a worked call's step opens;
//   FloorScanQsoBytes  a plain loop over the QSO table's bytes;
//   FloorWriteTable    one sequential write of CALLS.DAT's bytes (and
//                      FloorWriteTableDurable with its fdatasync, as a pack
//                      flushes its new file);
//   FloorSortCallKeys  std::sort of the call keys (one index rebuilt).
// The whole steps of before (WorkedCall, NewCall: typing included, and the
// same with the log held open) stay for comparison.
//
// The log's calls are the generator's first calls (10,000) or all its
// 100,000; the larger log repeats them with a portable suffix ("/1" ...
// "/9"), so every call is unique, and their QSOs with them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <chrono>
#include <memory>
#include <set>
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
#include "ui/keys.h"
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
    const Where where{"BENCH", 0, {}};
    table::Site site{&where};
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
  mutable std::size_t deleted = 0;  // of to_delete, over every benchmark and repetition of the run
  mutable int saved = 0;            // new calls saved in the run
};

// The data directory of one size, made once per run and removed at exit.
class Directories {
 public:
  // VELDORA_BENCH_KEEP=1 keeps the data directories (named on stderr), for
  // measuring the program itself on them.
  ~Directories() {
    const bool keep = std::getenv("VELDORA_BENCH_KEEP") != nullptr;
    for (auto& [size, log] : logs_) {
      if (keep)
        std::fprintf(stderr, "kept %s (%d calls)\n", log.dir.c_str(), size);
      else
        fs::remove_all(log.dir);
    }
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
    std::vector<app::demo::LogCall> calls_drawn;
    for (const auto& d : st.calls) calls_drawn.push_back(d.texts());
    std::vector<app::demo::FurtherQso> qsos_drawn;
    for (const auto& d : st.qsos) qsos_drawn.push_back(d.texts());
    Log log;
    log.size = size;
    char tmpl[] = "/tmp/veldora-bench-entry-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    log.dir = tmpl;
    const int copies = std::max(1, size / kBase);
    const std::size_t taken = static_cast<std::size_t>(std::min(size, kBase));
    Image calls(schema::kCalls), qsos(schema::kQso), book(schema::kCallbook);
    std::set<std::string> in_log;
    for (std::size_t i = 0; i < taken; ++i) in_log.insert(calls_drawn[i].call);
    for (int k = 0; k < copies; ++k)
      for (std::size_t i = 0; i < taken; ++i) {
        const auto& c = calls_drawn[i];
        calls.add({c.wae, variant(c.call, k), c.name, c.loc, c.datum.ymd(), c.mode, c.prop, c.dok, c.qsl});
      }
    std::map<std::string, int> per_call;
    for (int k = 0; k < copies; ++k)
      for (const auto& q : qsos_drawn) {
        if (!in_log.count(q.call)) continue;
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
    for (const auto& c : calls_drawn) logged[c.call] = true;
    for (std::size_t i = 0; i < taken && log.worked.size() < 512; i += taken >= kBase ? 97 : 13)
      if (per_call[calls_drawn[i].call] <= 5) log.worked.push_back(variant(calls_drawn[i].call, copies - 1));
    for (std::size_t i = 0; i < st.callbook.size() && log.in_book.size() < 512; i += 1931)
      if (const std::string call = st.callbook[i].texts().call; !logged.count(call)) log.in_book.push_back(call);
    // Calls to delete, each once in a run, in every repetition: none of
    // the worked ones, spread over the log.
    std::set<std::string> worked(log.worked.begin(), log.worked.end());
    for (std::size_t i = 5; i < taken && log.to_delete.size() < 256; i += std::max<std::size_t>(1, taken / 300))
      if (const std::string c = variant(calls_drawn[i].call, copies - 1); !worked.count(c)) log.to_delete.push_back(c);
    // Files changed within two seconds of being read are read again until
    // they are older (the racily clean rule); an operator's files are.
    ::sleep(3);
    return log;
  }
};

Directories& directories() {
  static Directories d;
  return d;
}

// The scripted keys, with the moments each key wait began and ended and
// what the process had written by then (/proc/self/io): a keystroke takes
// from the end of the wait that gave the key to the start of the next.
class TimedBackend : public ui::Backend {
 public:
  using Clock = std::chrono::steady_clock;
  struct Wait {
    Clock::time_point began, ended;
    std::uint64_t written = 0;
  };
  void add(const std::string& script) {
    for (int k : key::parse_script(script)) keys_.push_back(k);
  }
  void clear() {
    keys_.clear();
    waits.clear();
  }
  int wait_key(const ui::Screen&) override {
    waits.push_back({Clock::now(), {}, written_now()});
    if (keys_.empty()) throw ui::ScriptEnd{};
    const int k = keys_.front();
    keys_.pop_front();
    waits.back().ended = Clock::now();
    return k;
  }
  void show(const ui::Screen&) override {}
  void tone(double, double) override {}

  // The last n keystrokes: their time in seconds, the bytes written.
  double seconds_of_last(std::size_t n) const {
    double t = 0;
    for (std::size_t i = waits.size() - 1 - n; i + 1 < waits.size(); ++i)
      t += std::chrono::duration<double>(waits[i + 1].began - waits[i].ended).count();
    return t;
  }
  std::uint64_t written_by_last(std::size_t n) const {
    return waits.back().written - waits[waits.size() - 1 - n].written;
  }
  std::vector<Wait> waits;

 private:
  static std::uint64_t written_now() {
    std::ifstream in("/proc/self/io");
    std::string key;
    std::uint64_t v = 0;
    while (in >> key >> v)
      if (key == "wchar:") return v;
    return 0;
  }
  std::deque<int> keys_;
};

// One screen session on a data directory: console, globals, work areas.
struct Session {
  explicit Session(const Log& log) : old(fs::current_path()) {
    fs::current_path(log.dir);
    session.station.call = app::demo_call;
    session.station.locator = app::demo_locator;
    session.next_qso.date = *Date::from_ymd(1995, 6, 1);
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
  // Runs the call-entry screen with `keys` until they run out.
  void keys(const std::string& script) {
    be.clear();
    until_wait(script, [&] { logbook::call_entry(cx); });
  }
  fs::path old;
  TimedBackend be;
  ui::Console con{be};
  state::Session session;
  table::WorkAreas db;
  state::Context cx = state::make_context(session, con, &db);
};

std::string typed(const std::string& call) { return "\"" + call + "\" Enter"; }
std::string padded(const std::string& call) { return (call + "          ").substr(0, 10); }

void BM_WorkedCall(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    s.until_wait(typed(log.worked[i++ % log.worked.size()]), [&] { logbook::call_entry(s.cx); });
    s.db.close_all();
  }
  state.counters["found"] = s.session.record.on_file;
}
BENCHMARK(BM_WorkedCall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WorkedCallLogOpen(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  s.open_log();
  std::size_t i = 0;
  for (auto _ : state) {
    s.session.record.call = padded(log.worked[i++ % log.worked.size()]);
    s.session.record.on_file = s.db.seek(s.session.record.call);
    logbook::load_call_record(s.cx);
    logbook::show_call_record(s.cx);
    geo::new_square_alert(s.cx);
    logbook::list_further_qsos(s.cx);
  }
  state.counters["found"] = s.session.record.on_file;
}
BENCHMARK(BM_WorkedCallLogOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_NewCall(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    s.until_wait(typed(log.in_book[i++ % log.in_book.size()]), [&] { logbook::call_entry(s.cx); });
    s.db.close_all();
  }
  state.counters["new"] = !s.session.record.on_file;
}
BENCHMARK(BM_NewCall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_NewCallLogOpen(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  s.open_log();
  std::size_t i = 0;
  for (auto _ : state) {
    s.session.record.call = padded(log.in_book[i++ % log.in_book.size()]);
    s.session.record.on_file = s.db.seek(s.session.record.call);
    s.until_wait("", [&] {
      logbook::clear_call_record(s.cx);
      logbook::propose_from_callbook(s.cx);
      logbook::show_call_record(s.cx);
      geo::new_square_alert(s.cx);
      logbook::new_call_form(s.cx);
    });
    s.con.clear_buffer();
  }
  state.counters["new"] = !s.session.record.on_file;
}
BENCHMARK(BM_NewCallLogOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);



// --- keystrokes, each from its key to the finished screen

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()

void BM_InputToCallField(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  s.keys("");  // the log opened and closed once before
  for (auto _ : state) {
    s.be.clear();
    const auto start = TimedBackend::Clock::now();
    s.until_wait("", [&] { logbook::call_entry(s.cx); });
    state.SetIterationTime(std::chrono::duration<double>(s.be.waits.at(0).began - start).count());
  }
}
BENCHMARK(BM_InputToCallField) SIZES;

void BM_WorkedCallEnter(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    s.keys(typed(log.worked[i++ % log.worked.size()]));
    state.SetIterationTime(s.be.seconds_of_last(1));
  }
  state.counters["found"] = s.session.record.on_file;
}
BENCHMARK(BM_WorkedCallEnter) SIZES;

void BM_NewCallEnter(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    s.keys(typed(log.in_book[i++ % log.in_book.size()]));
    state.SetIterationTime(s.be.seconds_of_last(1));
    s.con.clear_buffer();
  }
  state.counters["new"] = !s.session.record.on_file;
}
BENCHMARK(BM_NewCallEnter) SIZES;

// A call neither in the log nor in the callbook, new in every run.
std::string unsaved_call(const Log& log) { return "ZZ" + std::to_string(1000000 + log.saved++) ; }

void BM_SaveNewCall(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::uint64_t written = 0;
  for (auto _ : state) {
    s.keys(typed(unsaved_call(log)) + " F2");
    state.SetIterationTime(s.be.seconds_of_last(1));
    written += s.be.written_by_last(1);
  }
  state.counters["bytes_written"] = benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
  state.counters["new"] = !s.session.record.on_file;
}
BENCHMARK(BM_SaveNewCall) SIZES;

void BM_WorkedCallAfterSave(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  std::size_t i = 0;
  for (auto _ : state) {
    s.keys(typed(unsaved_call(log)) + " F2 " + typed(log.worked[i++ % log.worked.size()]));
    state.SetIterationTime(s.be.seconds_of_last(1));
  }
  state.counters["found"] = s.session.record.on_file;
}
BENCHMARK(BM_WorkedCallAfterSave) SIZES;

// F5 and F2 on a call saved just before, so that every run sees the same
// screen (a call with more than five QSOs lists them in a pick list).
void BM_FurtherQso(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  double f5 = 0;
  std::uint64_t written = 0;
  for (auto _ : state) {
    const std::string call = unsaved_call(log);
    s.keys(typed(call) + " F2 " + typed(call) + " F5 F2");
    state.SetIterationTime(s.be.seconds_of_last(2));
    f5 += s.be.seconds_of_last(2) - s.be.seconds_of_last(1);
    written += s.be.written_by_last(1);
  }
  state.counters["f5_ms"] = benchmark::Counter(f5 * 1000, benchmark::Counter::kAvgIterations);
  state.counters["bytes_written"] = benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FurtherQso) SIZES;

void BM_DeleteCall(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  Session s(log);
  double next_key = 0;
  int deleted = 0;
  for (auto _ : state) {
    if (log.deleted >= log.to_delete.size()) {
      state.SkipWithError("no call left to delete");
      break;
    }
    s.keys(typed(log.to_delete[log.deleted++]) + " F3 \"y\" Enter");
    // The last wait is the call field after the key that ended "Call is
    // now deleted"; the one before it that message.
    state.SetIterationTime(s.be.seconds_of_last(2) - s.be.seconds_of_last(1));
    next_key += s.be.seconds_of_last(1);
    deleted += s.session.record.on_file;
  }
  state.counters["next_key_ms"] = benchmark::Counter(next_key * 1000, benchmark::Counter::kAvgIterations);
  state.counters["deleted"] = deleted;
}
BENCHMARK(BM_DeleteCall)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// --- floors

// One pwrite of a call record (and 0x1A) at the end of a copy of
// CALLS.DAT, and its fdatasync: what a save cannot do without.
void BM_FloorSaveRecord(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  const fs::path copy = log.dir / "FLOOR.DAT";
  fs::copy_file(log.dir / schema::kCalls.file, copy, fs::copy_options::overwrite_existing);
  const int fd = ::open(copy.c_str(), O_RDWR);
  auto end = static_cast<off_t>(fs::file_size(copy) - 1);
  const std::string rec = std::string(57, ' ') + table::kEndOfData;
  for (auto _ : state) {
    if (::pwrite(fd, rec.data(), rec.size(), end) != static_cast<ssize_t>(rec.size()) || ::fdatasync(fd) != 0)
      std::abort();
    end += 57;
  }
  ::close(fd);
  fs::remove(copy);
}
BENCHMARK(BM_FloorSaveRecord)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);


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
BENCHMARK(BM_FloorScanQsoBytes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FloorReadFiles)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One index rebuilt: the call keys with their record numbers (big-endian,
// as the index holds them), sorted as fixed-width entries.
void BM_FloorSortCallKeys(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  const std::string bytes = file_bytes(log.dir / schema::kCalls.file);
  bench::sort_key_entries(state, bench::key_entries(bytes, schema::kCalls.fields, 1));
}
BENCHMARK(BM_FloorSortCallKeys)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FloorWriteTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FloorWriteTableDurable(benchmark::State& state) {
  const Log& log = directories().get(static_cast<int>(state.range(0)));
  const std::string bytes = file_bytes(log.dir / schema::kCalls.file);
  const fs::path target = log.dir / "FLOOR.TMP";
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (::pwrite(fd, bytes.data(), bytes.size(), 0) < 0 || ::fdatasync(fd) != 0) std::abort();
    ::close(fd);
  }
  fs::remove(target);
}
BENCHMARK(BM_FloorWriteTableDurable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
