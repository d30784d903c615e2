// The callbook on the demonstration generator at its largest size: a log of
// 100,000 calls and a callbook of 1,000,000. Entering the callbook menu with
// both indexes missing and with them present, the first screen of the
// browse under a CALL filter that about 1 % of the calls pass, the locator
// update of the log, and importing a CSV file of 100,000 new calls into an
// empty callbook. Each has its floor beside it in the same run: std::sort
// of the same call keys, a plain loop over the same record bytes, one
// pwrite of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_data.h"
#include "callbook/callbook_browse.h"
#include "callbook/callbook_menu.h"
#include "callbook/callbook_selection.h"
#include "cli/commands.h"
#include "log/locator_update.h"
#include "log/selection_state.h"
#include "schema/tables.h"
#include "state/context.h"
#include "table/table.h"
#include "table/work_areas.h"
#include "table/work_files.h"
#include "ui/scripted_backend.h"

namespace {

using namespace veldora;
namespace fs = std::filesystem;

constexpr int kLogCalls = 100000;  // the callbook gets ten times as many

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Directory {
 public:
  Directory() {
    char tmpl[] = "/tmp/veldora-bench-callbook-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    app::make_demo(dir_.string(), kLogCalls, 1992);
    fs::copy_file("CALLS.DAT", "CALLS.KEEP");
    book_ = slurp("CALLBOOK.DAT");
    calls_ = call_keys();
    prefix_ = one_percent_prefix();
  }
  ~Directory() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  const std::string& book_bytes() const { return book_; }
  const std::vector<std::string>& calls() const { return calls_; }
  const std::string& prefix() const { return prefix_; }
  void restore_log() { fs::copy_file("CALLS.KEEP", "CALLS.DAT", fs::copy_options::overwrite_existing); }

 private:
  std::vector<std::string> call_keys() {
    table::WorkAreas db;
    table::mark_in_use(schema::kCallbook.file);
    db.use(schema::kCallbook.file);
    std::vector<std::string> out;
    for (db.go_to(1); !db.eof(); db.skip(1)) out.push_back(db.text("CALL"));
    db.close_all();
    table::mark_at_rest(schema::kCallbook.file);
    return out;
  }
  // The leading three characters that the number of calls nearest 1 % share.
  std::string one_percent_prefix() const {
    std::map<std::string, std::size_t> n;
    for (const auto& c : calls_) ++n[c.substr(0, 3)];
    std::string best;
    std::size_t want = calls_.size() / 100, diff = ~std::size_t{0};
    for (const auto& [p, k] : n) {
      const std::size_t d = k > want ? k - want : want - k;
      if (d < diff) diff = d, best = p;
    }
    return best;
  }
  fs::path dir_, old_;
  std::string book_;
  std::vector<std::string> calls_;
  std::string prefix_;
};

Directory& directory() {
  static Directory d;
  return d;
}

struct Screen {
  ui::ScriptedBackend be;
  ui::Console con{be};
  state::Session session;
  table::WorkAreas db;
  state::Context cx = state::make_context(session, con, &db);
  explicit Screen(const char* keys) { be.add(keys); }
  void run(void (*routine)(state::Context&)) {
    try {
      routine(cx);
    } catch (const ui::ScriptEnd&) {
    }
  }
};

void BM_EnterCallbookBuildingBothIndexes(benchmark::State& state) {
  directory();
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& ix : schema::kCallbook.indexes) fs::remove(ix.file);
    Screen s("Esc");
    state.ResumeTiming();
    s.run(callbook::callbook_menu);
  }
}
BENCHMARK(BM_EnterCallbookBuildingBothIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EnterCallbookIndexesPresent(benchmark::State& state) {
  directory();
  for (auto _ : state) {
    Screen s("Esc");
    s.run(callbook::callbook_menu);
  }
}
BENCHMARK(BM_EnterCallbookIndexesPresent)->Unit(benchmark::kMillisecond);

// Floor of building both indexes: std::sort of the call keys twice.
void BM_SortCallKeysTwiceFloor(benchmark::State& state) {
  const auto& calls = directory().calls();
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      std::vector<std::string> keys(calls);
      std::sort(keys.begin(), keys.end());
      benchmark::DoNotOptimize(keys.data());
    }
  }
}
BENCHMARK(BM_SortCallKeysTwiceFloor)->Unit(benchmark::kMillisecond);

// Arg 0: table order; 1: call order (CALL.VHF); 2: locator order (LOC.VHF).
void BM_FilteredBrowseFirstScreen(benchmark::State& state) {
  Directory& d = directory();
  const char* const orders[] = {" ", "CALL.VHF", "LOC.VHF"};
  for (auto _ : state) {
    Screen s("Esc");
    s.session.callbook_selection.index = orders[state.range(0)];
    s.session.callbook_selection.filter = callbook::filter_text(callbook::FilterKind::CALL, d.prefix());
    s.session.callbook_selection.filter_kind = static_cast<int>(callbook::FilterKind::CALL);
    s.session.callbook_selection.filter_value = d.prefix();
    s.run(callbook::browse_callbook);
  }
  state.SetLabel(std::string("CALL = ") + d.prefix() + ", order " + orders[state.range(0)]);
}
BENCHMARK(BM_FilteredBrowseFirstScreen)->Unit(benchmark::kMillisecond)->DenseRange(0, 2);

// What the browse in an index order starts with: opening the callbook with
// that index, and the pass over every record in its order under the filter.
void BM_OpenWithIndex(benchmark::State& state) {
  directory();
  const table::IndexFile& ix = schema::kCallbook.indexes[static_cast<std::size_t>(state.range(0))];
  table::mark_in_use(schema::kCallbook.file);
  for (auto _ : state) {
    table::WorkAreas db;
    db.use(schema::kCallbook.file, {ix});
    benchmark::DoNotOptimize(db.reccount());
    db.close_all();
  }
  table::mark_at_rest(schema::kCallbook.file);
  state.SetLabel(ix.file);
}
BENCHMARK(BM_OpenWithIndex)->Unit(benchmark::kMillisecond)->DenseRange(0, 1);

void BM_FilteredPassInIndexOrder(benchmark::State& state) {
  Directory& d = directory();
  const table::IndexFile& ix = schema::kCallbook.indexes[static_cast<std::size_t>(state.range(0))];
  table::mark_in_use(schema::kCallbook.file);
  table::WorkAreas db;
  db.use(schema::kCallbook.file, {ix});
  db.set_filter(logbook::compile_test(callbook::filter_text(callbook::FilterKind::CALL, d.prefix()), *db.table(),
                                      db.site));
  for (auto _ : state) {
    std::size_t n = 0;
    for (db.go_top(); !db.eof(); db.skip(1)) ++n;
    benchmark::DoNotOptimize(n);
  }
  db.close_all();
  table::mark_at_rest(schema::kCallbook.file);
  state.SetLabel(ix.file);
}
BENCHMARK(BM_FilteredPassInIndexOrder)->Unit(benchmark::kMillisecond)->DenseRange(0, 1);

// Floor of the filtered browse: a plain loop over the callbook's bytes.
void BM_LoopOverCallbookFloor(benchmark::State& state) {
  const std::string& b = directory().book_bytes();
  for (auto _ : state) {
    std::size_t n = 0;
    for (char c : b) n += c == 'D';
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_LoopOverCallbookFloor)->Unit(benchmark::kMillisecond);

void BM_LocatorUpdate(benchmark::State& state) {
  Directory& d = directory();
  for (auto _ : state) {
    state.PauseTiming();
    d.restore_log();
    Screen s("\"y\" Enter");
    state.ResumeTiming();
    s.run(logbook::update_locators_from_callbook);
  }
}
BENCHMARK(BM_LocatorUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

// Floor of the update: a plain loop over the log's bytes.
void BM_LoopOverLogFloor(benchmark::State& state) {
  directory();
  const std::string b = slurp("CALLS.DAT");
  for (auto _ : state) {
    std::size_t n = 0;
    for (char c : b) n += c == 'J';
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_LoopOverLogFloor)->Unit(benchmark::kMillisecond);

// n new calls (X, a letter, 9, four letters: i in base 26) with a
// locator, a WAE code and QRV flags.
std::string import_csv(int n) {
  std::string s = "CALL,WAE,LOCNEU,QRV2MS,QRV6\n";
  const char* fields = "ABCDEFGHIJKLMNOPQR";
  for (int i = 0; i < n; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "X%c9%c%c%c%c,DL,%c%c%02d%c%c,%s,\n", 'A' + i / 456976 % 26,
                  'A' + i / 17576 % 26, 'A' + i / 676 % 26, 'A' + i / 26 % 26, 'A' + i % 26, fields[i % 18],
                  fields[i / 18 % 18], i % 100, 'A' + i % 24, 'A' + i / 24 % 24, i % 3 ? "" : "Y");
    s += line;
  }
  return s;
}

// argument: the rows of the file, all new calls in an empty callbook.
void BM_ImportCsv(benchmark::State& state) {
  directory();
  fs::create_directories("import");
  const std::string csv = import_csv(static_cast<int>(state.range(0)));
  { std::ofstream("import/rows.csv", std::ios::binary) << csv; }
  for (auto _ : state) {
    state.PauseTiming();
    const auto here = fs::current_path();
    fs::current_path("import");
    for (const char* f : {"CALLBOOK.DAT", "CALL.VHF", "LOC.VHF"}) fs::remove(f);
    table::Table::create(table::posix_file_system(), schema::kCallbook.file, schema::kCallbook.fields, {})->close();
    table::mark_at_rest(schema::kCallbook.file);
    std::ostringstream out, err;
    state.ResumeTiming();
    cli::run_callbook_command({"import", "rows.csv"}, out, err, false);
    state.PauseTiming();
    fs::current_path(here);
    state.SetLabel(out.str().substr(0, out.str().size() - 1));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(100000)->Arg(1000000);

// Floor of the import: one pwrite of the bytes the callbook ends up with,
// CALLBOOK.DAT (27 bytes a record) and its indexes (14 and 10 an entry).
void BM_OnePwriteFloor(benchmark::State& state) {
  directory();
  const std::string bytes(static_cast<std::size_t>(state.range(0)) * 51 + 226, ' ');
  for (auto _ : state) {
    int fd = ::open("floor.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(), 0));
    ::close(fd);
  }
}
BENCHMARK(BM_OnePwriteFloor)->Unit(benchmark::kMillisecond)->Arg(100000)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
