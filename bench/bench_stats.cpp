// The statistics on a demonstration log of 1,000,000 calls with 1,500,000
// further QSOs: the install step (both passes, the sort, both indexes and
// the contest file, with the peak memory of the process), each table built
// from the statistics file (the contest evaluation both with its file
// rebuilt and as after an install), `veldora stats` for every report and
// `veldora map`. All run headless in a temporary data directory. Beside them, the floors for the same bytes: a plain loop over
// the log's records, std::sort of the statistics file's sort keys, and one
// pwrite of the statistics file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/demo_data.h"
#include "bench_tables.h"
#include "cli/commands.h"
#include "platform/printer.h"
#include "schema/tables.h"
#include "state/context.h"
#include "stats/contest.h"
#include "stats/country_table.h"
#include "stats/install.h"
#include "stats/month_table.h"
#include "stats/qso_list.h"
#include "stats/square_table.h"
#include "stats/statistics_state.h"
#include "stats/text_report.h"
#include "table/table.h"
#include "table/work_areas.h"
#include "ui/scripted_backend.h"

namespace {

using namespace veldora;
namespace fs = std::filesystem;

constexpr int kCalls = 1000000;
constexpr const char* kLocator = "JN58TD";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The log, made once per run by the demonstration generator and removed at
// exit: kCalls calls with 1.5 times as many further QSOs.
class StatsDirectory {
 public:
  StatsDirectory() {
    char tmpl[] = "/tmp/veldora-bench-stats-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    qsos = app::make_demo(dir_.string(), kCalls, 1993).qsos;
  }
  ~StatsDirectory() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  int qsos = 0;

 private:
  fs::path dir_, old_;
};

StatsDirectory& directory() {
  static StatsDirectory d;
  return d;
}

// A headless program: keys from a script, reports to a file.
struct Headless {
  explicit Headless(const std::string& keys) : be(keys), con(be), printer(platform::PrinterTarget::parse("PRINT.OUT")) {
    session.station.locator = kLocator;
    session.station.call = "DL0VDA";
  }
  ui::ScriptedBackend be;
  ui::Console con;
  state::Session session;
  stats::StatisticsState statistics;
  table::WorkAreas db;
  platform::Printer printer;
  state::Context cx = state::make_context(session, con, &db, &printer, &statistics);
};

void installed() {
  directory();
  if (fs::exists(schema::kStat.file)) return;
  Headless h("\"0\" Enter \"y\"");
  stats::install_statistics(h.cx);
}

void BM_Install(benchmark::State& state) {
  StatsDirectory& d = directory();
  double peak = 0;
  for (auto _ : state) {
    bench::reset_peak();
    Headless h("\"0\" Enter \"y\"");
    stats::install_statistics(h.cx);
    peak = std::max(peak, bench::peak_mb());
    state.counters["records"] = static_cast<double>(kCalls + d.qsos);
    state.counters["contest_calls"] = h.statistics.dx_calls;
  }
  // Peak resident memory of the process while installing, the log's
  // demonstration tables made before included.
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_Install)->Unit(benchmark::kMillisecond);

// Floors of the install step: reading every byte of both log tables once,
// sorting the statistics file's keys, writing its bytes in one call.
void BM_Floor_LoopOverTheLog(benchmark::State& state) {
  directory();
  const std::string bytes = slurp(schema::kCalls.file) + slurp(schema::kQso.file);
  for (auto _ : state) {
    unsigned sum = 0;
    for (unsigned char c : bytes) sum += c;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Floor_LoopOverTheLog)->Unit(benchmark::kMillisecond);

void BM_Floor_StdSortOfTheKeys(benchmark::State& state) {
  installed();
  table::WorkAreas db;
  db.use(schema::kStat.file);
  std::vector<std::string> keys;
  table::Table* t = db.table();
  for (t->go_top(); !t->eof(); t->skip(1))
    keys.push_back(std::string(t->view("DATUM")) + std::string(t->view("WAE")) + std::string(t->view("CALL")));
  db.close_all();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> k = keys;
    std::reverse(k.begin(), k.end());
    state.ResumeTiming();
    std::sort(k.begin(), k.end());
    benchmark::DoNotOptimize(k.data());
  }
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_Floor_StdSortOfTheKeys)->Unit(benchmark::kMillisecond);

void BM_Floor_OnePwriteOfTheStatisticsFile(benchmark::State& state) {
  installed();
  const std::string bytes = slurp(schema::kStat.file);
  for (auto _ : state) {
    int fd = ::open("FLOOR.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(), 0));
    ::close(fd);
  }
  fs::remove("FLOOR.OUT");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Floor_OnePwriteOfTheStatisticsFile)->Unit(benchmark::kMillisecond);

void BM_CountryTable(benchmark::State& state) {
  installed();
  for (auto _ : state) {
    Headless h("Esc");
    stats::country_table(h.cx);
    state.counters["countries"] = static_cast<double>(h.statistics.countries.codes.size());
  }
}
BENCHMARK(BM_CountryTable)->Unit(benchmark::kMillisecond);

void BM_SquareTable(benchmark::State& state) {
  installed();
  for (auto _ : state) {
    Headless h("Esc");
    stats::square_table(h.cx);
  }
}
BENCHMARK(BM_SquareTable)->Unit(benchmark::kMillisecond);

void BM_MonthTable(benchmark::State& state) {
  installed();
  for (auto _ : state) {
    Headless h("Enter Enter");
    stats::month_table(h.cx);
  }
}
BENCHMARK(BM_MonthTable)->Unit(benchmark::kMillisecond);

void BM_QsoListPrinted(benchmark::State& state) {
  installed();
  for (auto _ : state) {
    Headless h("\"ms\" Enter \"y\"");
    stats::qso_list(h.cx);
    state.PauseTiming();
    fs::remove("PRINT.OUT");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QsoListPrinted)->Unit(benchmark::kMillisecond);

void BM_ContestEvaluation(benchmark::State& state) {
  installed();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(schema::kStatKon.file);  // rebuilt from the statistics file
    state.ResumeTiming();
    Headless h("\"n\"");
    stats::contest_evaluation(h.cx);
    state.counters["points"] = static_cast<double>(h.statistics.dx_calls) * h.statistics.contest_squares;
  }
}
BENCHMARK(BM_ContestEvaluation)->Unit(benchmark::kMillisecond);

// The evaluation as it runs after an install: the contest file is there.
void BM_ContestEvaluationAfterInstall(benchmark::State& state) {
  installed();
  {
    Headless h("\"n\"");
    stats::contest_evaluation(h.cx);  // the contest file, if an earlier run removed it
  }
  for (auto _ : state) {
    Headless h("\"n\"");
    stats::contest_evaluation(h.cx);
  }
}
BENCHMARK(BM_ContestEvaluationAfterInstall)->Unit(benchmark::kMillisecond);

std::optional<std::string> no_env(const char*) { return std::nullopt; }

// Output that is counted and dropped, as the command's standard output to
// /dev/null: a growing string would time its own copies.
class CountingSink : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::size_t>(n);
    return n;
  }
};

void BM_StatsCommand(benchmark::State& state, const char* report) {
  directory();
  for (auto _ : state) {
    CountingSink sink;
    std::ostream out(&sink);
    std::ostringstream err;
    if (cli::run_stats_command({".", "--year", "0", "--report", report, "--locator", kLocator}, out, err, no_env) != 0)
      state.SkipWithError(err.str().c_str());
    state.counters["bytes_out"] = static_cast<double>(sink.bytes);
  }
}
BENCHMARK_CAPTURE(BM_StatsCommand, countries, "countries")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatsCommand, squares, "squares")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatsCommand, months, "months")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatsCommand, qsos, "qsos")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatsCommand, contest, "contest")->Unit(benchmark::kMillisecond);

void BM_MapCommand(benchmark::State& state) {
  directory();
  for (auto _ : state) {
    std::ostringstream out, err;
    if (cli::run_map_command({".", "--year", "0", "--svg", "MAP.SVG", "--locator", kLocator}, out, err, no_env) != 0)
      state.SkipWithError(err.str().c_str());
  }
  fs::remove("MAP.SVG");
}
BENCHMARK(BM_MapCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
