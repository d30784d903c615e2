// Entering the VHF log on a 100,000-call demonstration log whose five indexes are
// all missing (the log rebuilds them), and COUNT with a CALL condition on
// the same table. Both run headless on the scripted back end in a
// temporary data directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/context.h"
#include "app/demo_data.h"
#include "schema/tables.h"
#include "log/log_menu.h"
#include "log/selection_state.h"
#include "table/table.h"
#include "table/work_areas.h"
#include "ui/scripted_backend.h"

namespace {

using namespace veldora;
namespace fs = std::filesystem;

constexpr int kCalls = 100000;

// A data directory holding the log, made once per run and removed at exit.
class LogDirectory {
 public:
  LogDirectory() {
    char tmpl[] = "/tmp/veldora-bench-log-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    fill();
  }
  ~LogDirectory() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void remove_indexes() {
    for (const auto& ix : schema::kCalls.indexes) fs::remove(ix.file);
  }

 private:
  // The demonstration station's generator at this size, and an empty prefix table.
  void fill() {
    app::make_demo(dir_.string(), kCalls, 1992);
    table::WorkAreas db;
    table::Table::create(db.fs(), schema::kPrefix.file, schema::kPrefix.fields, db.site)->close();
    db.use(schema::kPrefix.file);
    db.build_index(schema::kPrefixIndex.key, schema::kPrefixIndex.file);
  }
  fs::path dir_, old_;
};

LogDirectory& directory() {
  static LogDirectory d;
  return d;
}

void BM_EnterLogBuildingFiveIndexes(benchmark::State& state) {
  LogDirectory& d = directory();
  for (auto _ : state) {
    state.PauseTiming();
    d.remove_indexes();
    ui::ScriptedBackend be("Esc");
    ui::Console con(be);
    state::Globals G;
    table::WorkAreas db;
    state::Context cx{G, con, &db};
    state.ResumeTiming();
    logbook::VHF_PROC(cx);
    state.counters["calls"] = G.ANZREC;
  }
}
BENCHMARK(BM_EnterLogBuildingFiveIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EnterLogIndexesPresent(benchmark::State& state) {
  directory();
  for (auto _ : state) {
    ui::ScriptedBackend be("Esc");
    ui::Console con(be);
    state::Globals G;
    table::WorkAreas db;
    state::Context cx{G, con, &db};
    logbook::VHF_PROC(cx);
    state.counters["calls"] = G.ANZREC;
  }
}
BENCHMARK(BM_EnterLogIndexesPresent)->Unit(benchmark::kMillisecond);

void BM_CountWithCallCondition(benchmark::State& state) {
  directory();
  ui::ScriptedBackend be;
  ui::Console con(be);
  state::Globals G;
  table::WorkAreas db;
  state::Context cx{G, con, &db};
  G.FILTERSET = logbook::condition_text(logbook::Condition::CALL, "DL", {});
  for (auto _ : state) logbook::COUNT(cx);
  // COUNT and the log entry store into the globals behind an opaque call,
  // so nothing needs guarding from the optimizer.
  state.counters["passing"] = G.ANZREC;
}
BENCHMARK(BM_CountWithCallCondition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
