// Entering the VHF log on a 100,000-call CALLS.DAT whose five indexes are
// all missing (the log rebuilds them), and COUNT with a CALL condition on
// the same table. Both run headless on the scripted back end in a
// temporary data directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/context.h"
#include "log/log_files.h"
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
    for (const auto& ix : logbook::kCallsIndexes) fs::remove(ix.file);
  }

 private:
  void fill() {
    table::WorkAreas db;
    std::mt19937 rng(1992);
    const char* prefixes[] = {"DL", "DK", "DJ", "G", "OE", "I", "F", "SP", "OK", "HA", "PA", "ON", "OZ", "SM"};
    const char* props[] = {"TR", "AU", "MS", "ES"};
    auto letter = [&](int n) { return char('A' + std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto digit = [&] { return char('0' + std::uniform_int_distribution<int>(0, 9)(rng)); };
    auto t = table::Table::create(db.fs(), logbook::kCallsFile, logbook::calls_fields(), db.site);
    for (int i = 0; i < kCalls; ++i) {
      const char* p = prefixes[std::uniform_int_distribution<int>(0, 13)(rng)];
      std::string call = std::string(p) + digit() + letter(26) + letter(26) + letter(26);
      t->append_blank();
      t->replace("WAE", p);
      t->replace("CALL", call);
      t->replace("NAME", "OPERATOR");
      t->replace("LOC", std::string{letter(18), letter(18), digit(), digit(), letter(24), letter(24)});
      t->replace("DATUM", *Date::from_ymd(1961 + i % 39, 1 + i % 12, 1 + i % 28));
      t->replace("MODE", i % 3 ? "SSB" : "CW");
      t->replace("PROP", props[i % 4]);
      t->replace("DOK", i % 5 ? "" : std::string{letter(26), digit(), digit()});
      t->replace("QSL", i % 2 ? "QSL" : "");
    }
    t->close();
    table::Table::create(db.fs(), logbook::kQsoFile, logbook::qso_fields(), db.site)->close();
    auto w = table::Table::create(db.fs(), logbook::kPrefixFile, logbook::prefix_fields(), db.site);
    w->close();
    db.use(logbook::kPrefixFile);
    db.build_index(logbook::kPrefixIndex.key, logbook::kPrefixIndex.file);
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
    app::Globals G;
    table::WorkAreas db;
    app::Context cx{G, con, &db};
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
    app::Globals G;
    table::WorkAreas db;
    app::Context cx{G, con, &db};
    logbook::VHF_PROC(cx);
    state.counters["calls"] = G.ANZREC;
  }
}
BENCHMARK(BM_EnterLogIndexesPresent)->Unit(benchmark::kMillisecond);

void BM_CountWithCallCondition(benchmark::State& state) {
  directory();
  ui::ScriptedBackend be;
  ui::Console con(be);
  app::Globals G;
  table::WorkAreas db;
  app::Context cx{G, con, &db};
  G.FILTERSET = logbook::condition_text(logbook::Condition::CALL, "DL", {});
  for (auto _ : state) logbook::COUNT(cx);
  // COUNT and the log entry store into the globals behind an opaque call,
  // so nothing needs guarding from the optimizer.
  state.counters["passing"] = G.ANZREC;
}
BENCHMARK(BM_CountWithCallCondition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
