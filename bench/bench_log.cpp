// Entering the VHF log whose five indexes are all missing (the log builds
// them), and with them present; COUNT with a CALL condition and without
// one; and `veldora demo` at its largest size. The log is the
// demonstration generator's at 100,000 calls and a generated CALLS.DAT of
// 1,000,000 calls. Everything runs headless on the scripted back end in
// temporary data directories.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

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
  state::Globals G;
  table::WorkAreas db;
  state::Context cx{G, con, &db};
};

void BM_EnterLogBuildingFiveIndexes(benchmark::State& state) {
  LogDirectory& d = directory(static_cast<int>(state.range(0)));
  bench::reset_peak();
  for (auto _ : state) {
    state.PauseTiming();
    d.remove_indexes();
    Run run;
    state.ResumeTiming();
    logbook::VHF_PROC(run.cx);
    state.counters["calls"] = run.G.ANZREC;
  }
  state.counters["peak_MB"] = bench::peak_mb();
}
BENCHMARK(BM_EnterLogBuildingFiveIndexes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EnterLogIndexesPresent(benchmark::State& state) {
  directory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Run run;
    logbook::VHF_PROC(run.cx);
    state.counters["calls"] = run.G.ANZREC;
  }
}
BENCHMARK(BM_EnterLogIndexesPresent)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void count(benchmark::State& state, bool with_condition) {
  directory(static_cast<int>(state.range(0)));
  Run run;
  if (with_condition) run.G.FILTERSET = logbook::condition_text(logbook::Condition::CALL, "DL", {});
  for (auto _ : state) logbook::COUNT(run.cx);
  // COUNT and the log entry store into the globals behind an opaque call,
  // so nothing needs guarding from the optimizer.
  state.counters["passing"] = run.G.ANZREC;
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

}  // namespace

BENCHMARK_MAIN();
