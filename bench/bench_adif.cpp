// Exporting a demonstration log of 100,000 QSOs (40,000 call records and
// 60,000 further QSOs) as ADIF, and importing that file into an empty log
// with its five indexes open. Beside them the floors: one pwrite of the
// exported bytes, a plain loop over the file's bytes, and one pwrite of
// the tables the import writes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/demo_data.h"
#include "bench_tables.h"
#include "log/adif/adif_export.h"
#include "log/adif/adif_import.h"
#include "schema/tables.h"
#include "table/table.h"
#include "table/table_fixture.h"
#include "table/work_areas.h"

namespace {

using namespace veldora;
namespace fs = std::filesystem;
using bench::pwrite_once;

constexpr int kCalls = 40000;  // the generator adds 3/2 as many further QSOs

// The demonstration log in "demo/", its export, and an empty log in
// "empty/" whose tables the import benchmark puts back before each run.
class Directory {
 public:
  Directory() {
    char tmpl[] = "/tmp/veldora-bench-adif-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    fs::create_directory(dir_ / "demo");
    fs::create_directory(dir_ / "empty");
    app::make_demo((dir_ / "demo").string(), kCalls, 1992);
    adif = export_once().text;
    table::WorkAreas db;
    for (const schema::TableDef* t : {&schema::kCalls, &schema::kQso, &schema::kPrefix})
      table::Table::create(db.fs(), in("empty", t->file), t->fields, db.site)->close();
    empty_calls = slurp(in("empty", schema::kCalls.file));
    empty_qsos = slurp(in("empty", schema::kQso.file));
  }
  ~Directory() { fs::remove_all(dir_); }

  std::string in(const char* sub, const std::string& name) const { return (dir_ / sub / name).string(); }

  adif::ExportResult export_once() const {
    adif::ExportOptions opt;
    opt.dir = (dir_ / "demo").string();
    opt.my_call = "DL0VDA";
    opt.my_locator = "JN58TD";
    opt.program_version = "4.01";
    opt.created = "19951231 000000";
    table::WorkAreas db;
    return adif::export_log(db, opt);
  }

  void empty_the_log() const {
    spit(in("empty", schema::kCalls.file), empty_calls);
    spit(in("empty", schema::kQso.file), empty_qsos);
    for (const auto& ix : schema::kCalls.indexes) fs::remove(in("empty", ix.file));
  }

  static std::string slurp(const std::string& path) { return table::testing::slurp(path); }
  static void spit(const std::string& path, const std::string& bytes) { table::testing::spit(path, bytes); }

  fs::path dir_;
  std::string adif, empty_calls, empty_qsos;
};

Directory& directory() {
  static Directory d;
  return d;
}

void BM_Export100kQsos(benchmark::State& state) {
  const Directory& d = directory();
  long qsos = 0;
  for (auto _ : state) {
    adif::ExportResult r = d.export_once();
    qsos = r.qsos;
    benchmark::DoNotOptimize(r.text.data());
  }
  state.counters["qsos"] = static_cast<double>(qsos);
}
BENCHMARK(BM_Export100kQsos)->Unit(benchmark::kMillisecond);

void BM_ExportFloor_OnePwrite(benchmark::State& state) {
  const Directory& d = directory();
  const std::string path = d.in("demo", "floor.adi");
  for (auto _ : state) pwrite_once(path, d.adif);
  state.counters["bytes"] = static_cast<double>(d.adif.size());
}
BENCHMARK(BM_ExportFloor_OnePwrite)->Unit(benchmark::kMillisecond);

void BM_Import100kQsos(benchmark::State& state) {
  const Directory& d = directory();
  adif::ImportOptions opt;
  opt.dir = (d.dir_ / "empty").string();
  adif::ImportSummary s;
  for (auto _ : state) {
    state.PauseTiming();
    d.empty_the_log();
    state.ResumeTiming();
    table::WorkAreas db;
    s = {};
    adif::import_adif(db, d.adif, opt, s);
  }
  state.counters["calls"] = static_cast<double>(s.calls_added);
  state.counters["qsos"] = static_cast<double>(s.qsos_added);
}
BENCHMARK(BM_Import100kQsos)->Unit(benchmark::kMillisecond);

void BM_ImportFloor_LoopOverTheBytes(benchmark::State& state) {
  const Directory& d = directory();
  for (auto _ : state) {
    long tags = 0;
    for (char c : d.adif) tags += c == '<';
    benchmark::DoNotOptimize(tags);
  }
}
BENCHMARK(BM_ImportFloor_LoopOverTheBytes)->Unit(benchmark::kMillisecond);

void BM_ImportFloor_OnePwriteOfTheTables(benchmark::State& state) {
  const Directory& d = directory();
  const std::string calls = Directory::slurp(d.in("demo", schema::kCalls.file)) +
                            Directory::slurp(d.in("demo", schema::kQso.file));
  const std::string path = d.in("demo", "floor.dat");
  for (auto _ : state) pwrite_once(path, calls);
  state.counters["bytes"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_ImportFloor_OnePwriteOfTheTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
