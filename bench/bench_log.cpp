// Entering the VHF log whose five indexes are all missing (the log builds
// them), and with them present; COUNT with a CALL condition and without
// one; and `veldora demo` at its largest size. The log is the
// demonstration generator's at 100,000 calls and a generated CALLS.DAT of
// 1,000,000 calls. Everything runs headless on the scripted back end in
// temporary data directories.
//
// The demonstration station (Demo) has its floors beside it: one pwrite of
// each file it writes (64 MB, the same bytes) and std::sort of its
// callbook's call keys with their record numbers. Measured side by side
// (Release, one shared machine): the whole command at --size 100000,
// prefix table included, took 4.3-5.0 s and 418 MB peak when every call
// was a string in a hash set and the callbook a vector of strings sorted
// as such; with the calls' bit maps and the callbook kept as drawn it
// takes 1.8-2.5 s and 226 MB and writes the same files. Demo here: about
// 2.0 s and 220 MB, beside floors of 0.10 s (pwrite) and 0.15 s (sort).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/demo_data.h"
#include "bench_tables.h"
#include "log/log_menu.h"
#include "log/selection_state.h"
#include "schema/tables.h"
#include "state/context.h"
#include "table/table.h"
#include "table/work_areas.h"
#include "ui/scripted_backend.h"

namespace {

using namespace veldora;
namespace fs = std::filesystem;

// A data directory holding the log of `calls` calls, made once per size;
// the run works in it while the benchmark runs.
class LogDirectory {
 public:
  explicit LogDirectory(int calls) {
    if (calls <= app::demo_max_size) {
      dir_ = bench::in_bench_dir("demo" + std::to_string(calls));
      fs::create_directories(dir_);
      app::make_demo(dir_, calls, 1992);
    } else {
      dir_ = bench::calls_dir(static_cast<std::size_t>(calls));
      table::WorkAreas db;
      table::Table::create(db.fs(), dir_ + "/" + schema::kQso.file, schema::kQso.fields, db.site)->close();
    }
    table::WorkAreas db;
    table::Table::create(db.fs(), dir_ + "/" + schema::kPrefix.file, schema::kPrefix.fields, db.site)->close();
    db.use(dir_ + "/" + schema::kPrefix.file);
    db.build_index(schema::kPrefixIndex.key, dir_ + "/" + schema::kPrefixIndex.file);
  }
  void enter() { fs::current_path(dir_); }
  void remove_indexes() {
    for (const auto& ix : schema::kCalls.indexes) fs::remove(dir_ + "/" + ix.file);
  }

 private:
  std::string dir_;
};

LogDirectory& directory(int calls) {
  static std::map<int, LogDirectory> made;
  auto it = made.find(calls);
  if (it == made.end()) it = made.emplace(calls, LogDirectory(calls)).first;
  it->second.enter();
  return it->second;
}

// The program's state for one run of the log menu that ends at once.
struct Run {
  ui::ScriptedBackend be{"Esc"};
  ui::Console con{be};
  state::Session session;
  table::WorkAreas db;
  state::Context cx = state::make_context(session, con, &db);
};

void BM_EnterLogBuildingFiveIndexes(benchmark::State& state) {
  LogDirectory& d = directory(static_cast<int>(state.range(0)));
  bench::reset_peak();
  for (auto _ : state) {
    state.PauseTiming();
    d.remove_indexes();
    Run run;
    state.ResumeTiming();
    logbook::log_menu(run.cx);
    state.counters["calls"] = run.session.log_selection.calls;
  }
  state.counters["peak_MB"] = bench::peak_mb();
}
BENCHMARK(BM_EnterLogBuildingFiveIndexes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EnterLogIndexesPresent(benchmark::State& state) {
  directory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Run run;
    logbook::log_menu(run.cx);
    state.counters["calls"] = run.session.log_selection.calls;
  }
}
BENCHMARK(BM_EnterLogIndexesPresent)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void count(benchmark::State& state, bool with_condition) {
  directory(static_cast<int>(state.range(0)));
  Run run;
  if (with_condition) run.session.log_selection.test = logbook::condition_text(logbook::Condition::CALL, "DL", {});
  for (auto _ : state) logbook::count_selection(run.cx);
  // COUNT and the log entry store into the globals behind an opaque call,
  // so nothing needs guarding from the optimizer.
  state.counters["passing"] = run.session.log_selection.calls;
}
void BM_CountWithCallCondition(benchmark::State& state) { count(state, true); }
void BM_CountWithoutCondition(benchmark::State& state) { count(state, false); }
BENCHMARK(BM_CountWithCallCondition)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountWithoutCondition)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The whole demonstration station at its largest size, files and indexes.
void BM_Demo(benchmark::State& state) {
  int n = 0;
  bench::reset_peak();
  for (auto _ : state) {
    const std::string dir = bench::in_bench_dir("demo-run" + std::to_string(n++));
    fs::create_directories(dir);
    benchmark::DoNotOptimize(app::make_demo(dir, static_cast<int>(state.range(0)), 1985).calls);
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = bench::peak_mb();
}
BENCHMARK(BM_Demo)->Arg(app::demo_max_size)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the station at its largest size writes, read back once: every file
// by name.
const std::map<std::string, std::string>& demo_files() {
  static const std::map<std::string, std::string> files = [] {
    const std::string dir = bench::in_bench_dir("demo-floor");
    fs::create_directories(dir);
    app::make_demo(dir, app::demo_max_size, 1985);
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    return out;
  }();
  return files;
}

void BM_DemoFloor_OnePwritePerFile(benchmark::State& state) {
  const auto& files = demo_files();
  const std::string dir = bench::in_bench_dir("demo-floor-write");
  fs::create_directories(dir);
  double bytes = 0;
  for (const auto& [name, b] : files) bytes += static_cast<double>(b.size());
  for (auto _ : state)
    for (const auto& [name, b] : files) {
      const int fd = ::open((dir + "/" + name).c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
      if (fd < 0 || ::pwrite(fd, b.data(), b.size(), 0) != static_cast<ssize_t>(b.size())) std::abort();
      ::close(fd);
    }
  fs::remove_all(dir);
  state.counters["MB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_DemoFloor_OnePwritePerFile)->Unit(benchmark::kMillisecond);

// The callbook's CALL field with the record number, as its index sorts them.
void BM_DemoFloor_SortCallbookKeys(benchmark::State& state) {
  const auto keys = bench::key_entries(demo_files().at(schema::kCallbook.file), schema::kCallbook.fields, 0);
  bench::sort_key_entries(state, keys);
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_DemoFloor_SortCallbookKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
