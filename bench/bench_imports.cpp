// The two imports of the digital programs' and the contests' files at the
// sizes operators have: a CALL3.TXT station list of 130,000 lines into an
// empty callbook (the command as the operator runs it, with the shipped
// prefix table for the WAE codes), and 130 contest logs of 3,500 QSO lines
// each into an empty log with its five indexes open (the calls drawn from
// 20,000 stations, as decades of contests meet the same ones, and, as the
// worst case, every QSO a call of its own). Beside each its floors in the
// same run: a plain loop over the same bytes, and one pwrite of the tables
// the import writes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_tables.h"
#include "cli/commands.h"
#include "generated_files.h"
#include "log/edi/edi_import.h"
#include "schema/tables.h"
#include "table/table.h"
#include "table/table_fixture.h"
#include "table/work_areas.h"
#include "table/work_files.h"

namespace {

using namespace veldora;
namespace fs = std::filesystem;
using bench::pwrite_once;

constexpr int kCall3Lines = 130000, kEdiFiles = 130, kEdiQsos = 3500, kStations = 20000;

// "callbook/" and "log/" with the shipped prefix table and empty tables,
// and the files to import.
class Directory {
 public:
  Directory() {
    char tmpl[] = "/tmp/veldora-bench-imports-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    for (const char* sub : {"callbook", "log"}) {
      fs::create_directory(dir_ / sub);
      for (const char* f : {"WAEPRF.DAT", "WAEPRF.IDX"}) fs::copy_file(fs::path(VELDORA_DATA_DIR) / f, dir_ / sub / f);
    }
    call3 = bench::call3_list(kCall3Lines);
    table::testing::spit(in("CALL3.TXT"), call3);
    for (int stations : {kStations, 0}) {
      std::vector<std::string>& logs = stations ? edi_pool : edi_own;
      for (int n = 0; n < kEdiFiles; ++n) logs.push_back(bench::edi_file(n, kEdiQsos, stations));
    }
    for (const std::string& f : edi_pool) edi_bytes += f.size();
  }
  ~Directory() { fs::remove_all(dir_); }

  std::string in(const std::string& name) const { return (dir_ / name).string(); }
  std::string in(const char* sub, const std::string& name) const { return (dir_ / sub / name).string(); }

  void empty_callbook() const {
    for (const auto& ix : schema::kCallbook.indexes) fs::remove(in("callbook", ix.file));
    table::WorkAreas db;
    table::Table::create(db.fs(), in("callbook", schema::kCallbook.file), schema::kCallbook.fields, db.site)->close();
    table::mark_at_rest(in("callbook", schema::kCallbook.file));
  }
  void empty_log() const {
    for (const auto& ix : schema::kCalls.indexes) fs::remove(in("log", ix.file));
    table::WorkAreas db;
    for (const schema::TableDef* t : {&schema::kCalls, &schema::kQso})
      table::Table::create(db.fs(), in("log", t->file), t->fields, db.site)->close();
  }

  fs::path dir_;
  std::string call3;
  std::vector<std::string> edi_pool, edi_own;
  std::size_t edi_bytes = 0;
};

Directory& directory() {
  static Directory d;
  return d;
}

// --- the station list

void BM_Call3Import130kLines(benchmark::State& state) {
  const Directory& d = directory();
  std::string said;
  for (auto _ : state) {
    state.PauseTiming();
    d.empty_callbook();
    std::ostringstream out, err;
    state.ResumeTiming();
    if (cli::run_callbook_command({"import", d.in("CALL3.TXT"), d.in("callbook", "")}, out, err, false) != 0)
      std::abort();
    said = out.str();
  }
  state.SetLabel(said.substr(0, said.size() - 1));
}
BENCHMARK(BM_Call3Import130kLines)->Unit(benchmark::kMillisecond);

void BM_Call3ImportFloor_LoopOverTheBytes(benchmark::State& state) {
  const Directory& d = directory();
  for (auto _ : state) {
    long commas = 0;
    for (char c : d.call3) commas += c == ',';
    benchmark::DoNotOptimize(commas);
  }
}
BENCHMARK(BM_Call3ImportFloor_LoopOverTheBytes)->Unit(benchmark::kMillisecond);

// The callbook and its two indexes as the import leaves them, in one pwrite.
void BM_Call3ImportFloor_OnePwriteOfTheTables(benchmark::State& state) {
  const Directory& d = directory();
  d.empty_callbook();
  std::ostringstream out, err;
  cli::run_callbook_command({"import", d.in("CALL3.TXT"), d.in("callbook", "")}, out, err, false);
  std::string bytes = table::testing::slurp(d.in("callbook", schema::kCallbook.file));
  for (const auto& ix : schema::kCallbook.indexes) bytes += table::testing::slurp(d.in("callbook", ix.file));
  for (auto _ : state) pwrite_once(d.in("floor.bin"), bytes);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Call3ImportFloor_OnePwriteOfTheTables)->Unit(benchmark::kMillisecond);

// --- the contest logs

// Arg 1: the calls of 20,000 stations; 0: every QSO a call of its own.
void BM_EdiImport130Logs(benchmark::State& state) {
  const Directory& d = directory();
  const std::vector<std::string>& logs = state.range(0) ? d.edi_pool : d.edi_own;
  std::vector<std::string> names;
  for (int n = 0; n < kEdiFiles; ++n) names.push_back(std::to_string(n));
  edi::EdiOptions opt;
  opt.dir = d.in("log", "");
  // As the command tells it: the files' lines.
  for (const std::string& log : logs) opt.expected_qsos += static_cast<long>(std::count(log.begin(), log.end(), '\n'));
  edi::EdiSummary s;
  for (auto _ : state) {
    state.PauseTiming();
    d.empty_log();
    s = {};
    state.ResumeTiming();
    table::WorkAreas db;
    edi::import_edi(db, names, [&](const std::string& n) { return logs[std::stoul(n)]; }, opt, s);
  }
  state.SetLabel(state.range(0) ? "20,000 stations" : "every QSO its own call");
  state.counters["calls"] = static_cast<double>(s.calls_added);
  state.counters["qsos"] = static_cast<double>(s.qsos_added);
  state.counters["skipped"] = static_cast<double>(s.skipped_total() + s.duplicates);
}
BENCHMARK(BM_EdiImport130Logs)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0);

void BM_EdiImportFloor_LoopOverTheBytes(benchmark::State& state) {
  const Directory& d = directory();
  for (auto _ : state) {
    long fields = 0;
    for (const std::string& bytes : d.edi_pool)
      for (char c : bytes) fields += c == ';';
    benchmark::DoNotOptimize(fields);
  }
  state.counters["bytes"] = static_cast<double>(d.edi_bytes);
}
BENCHMARK(BM_EdiImportFloor_LoopOverTheBytes)->Unit(benchmark::kMillisecond);

// The log's tables and indexes as the import of the 20,000 stations'
// calls leaves them, in one pwrite.
void BM_EdiImportFloor_OnePwriteOfTheTables(benchmark::State& state) {
  const Directory& d = directory();
  d.empty_log();
  std::vector<std::string> names;
  for (int n = 0; n < kEdiFiles; ++n) names.push_back(std::to_string(n));
  edi::EdiOptions opt;
  opt.dir = d.in("log", "");
  edi::EdiSummary s;
  {
    table::WorkAreas db;
    edi::import_edi(db, names, [&](const std::string& n) { return d.edi_pool[std::stoul(n)]; }, opt, s);
  }
  std::string bytes;
  for (const std::string& f : {schema::kCalls.file, schema::kQso.file}) bytes += table::testing::slurp(d.in("log", f));
  for (const auto& ix : schema::kCalls.indexes) bytes += table::testing::slurp(d.in("log", ix.file));
  for (auto _ : state) pwrite_once(d.in("floor.bin"), bytes);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_EdiImportFloor_OnePwriteOfTheTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
