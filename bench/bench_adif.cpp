// Exporting a demonstration log as ADIF, and importing that file into an
// empty log, at 100,000 QSOs (argument 40000: 40,000 call records and
// 60,000 further QSOs) and at 1,000,000 (argument 400000). Beside them the
// floors at the same size: one pwrite of the exported bytes, a plain loop
// over the file's bytes, one pwrite of the tables the import writes, and
// the two pwrites per record (the record, then the count) that writing
// each record as it is judged costs, and the two per group that the import
// pays.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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

// The demonstration log in "demo/", its export, and an empty log in
// "empty/" whose tables the import benchmark puts back before each run.
class Directory {
 public:
  explicit Directory(int calls) {  // the generator adds 3/2 as many further QSOs
    char tmpl[] = "/tmp/veldora-bench-adif-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    fs::create_directory(dir_ / "demo");
    fs::create_directory(dir_ / "empty");
    app::make_demo((dir_ / "demo").string(), calls, 1992);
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

Directory& directory(int calls) {
  static std::map<int, std::unique_ptr<Directory>> made;
  auto& d = made[calls];
  if (!d) d = std::make_unique<Directory>(calls);
  return *d;
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond); }

void BM_ExportQsos(benchmark::State& state) {
  const Directory& d = directory(static_cast<int>(state.range(0)));
  long qsos = 0;
  for (auto _ : state) {
    adif::ExportResult r = d.export_once();
    qsos = r.qsos;
    benchmark::DoNotOptimize(r.text.data());
  }
  state.counters["qsos"] = static_cast<double>(qsos);
}
BENCHMARK(BM_ExportQsos)->Apply(sizes);

void BM_ExportFloor_OnePwrite(benchmark::State& state) {
  const Directory& d = directory(static_cast<int>(state.range(0)));
  const std::string path = d.in("demo", "floor.adi");
  for (auto _ : state) pwrite_once(path, d.adif);
  state.counters["bytes"] = static_cast<double>(d.adif.size());
}
BENCHMARK(BM_ExportFloor_OnePwrite)->Apply(sizes);

void BM_ImportQsos(benchmark::State& state) {
  const Directory& d = directory(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_ImportQsos)->Apply(sizes)->Iterations(3);

void BM_ImportFloor_LoopOverTheBytes(benchmark::State& state) {
  const Directory& d = directory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    long tags = 0;
    for (char c : d.adif) tags += c == '<';
    benchmark::DoNotOptimize(tags);
  }
}
BENCHMARK(BM_ImportFloor_LoopOverTheBytes)->Apply(sizes);

void BM_ImportFloor_OnePwriteOfTheTables(benchmark::State& state) {
  const Directory& d = directory(static_cast<int>(state.range(0)));
  const std::string calls = Directory::slurp(d.in("demo", schema::kCalls.file)) +
                            Directory::slurp(d.in("demo", schema::kQso.file));
  const std::string path = d.in("demo", "floor.dat");
  for (auto _ : state) pwrite_once(path, calls);
  state.counters["bytes"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_ImportFloor_OnePwriteOfTheTables)->Apply(sizes);

// Both tables written as an import writes them: `per_write` records at the
// end of the file in one piece, then the count in the header.
long write_in_groups(const Directory& d, std::size_t per_write) {
  const std::string calls = Directory::slurp(d.in("demo", schema::kCalls.file));
  const std::string qsos = Directory::slurp(d.in("demo", schema::kQso.file));
  long records = 0;
  for (const std::string* t : {&calls, &qsos}) {
    const std::size_t header = static_cast<unsigned char>((*t)[8]) | static_cast<std::size_t>(static_cast<unsigned char>((*t)[9])) << 8;
    const std::size_t length = static_cast<unsigned char>((*t)[10]) | static_cast<std::size_t>(static_cast<unsigned char>((*t)[11])) << 8;
    const int fd = ::open(d.in("demo", "floor.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::pwrite(fd, t->data(), header, 0) != static_cast<ssize_t>(header)) std::abort();
    const std::uint32_t all = static_cast<std::uint32_t>((t->size() - header - 1) / length);
    for (std::uint32_t n = 0; n < all;) {
      const std::uint32_t group = std::min<std::uint32_t>(static_cast<std::uint32_t>(per_write), all - n);
      const std::size_t at = header + std::size_t{n} * length, bytes = std::size_t{group} * length + 1;
      n += group;
      if (::pwrite(fd, t->data() + at, bytes, static_cast<off_t>(at)) != static_cast<ssize_t>(bytes) ||
          ::pwrite(fd, &n, 4, 4) != 4)
        std::abort();
    }
    ::close(fd);
    records += all;
  }
  return records;
}

// Each record its own two writes, as a QSO saved on its own.
void BM_ImportFloor_TwoPwritesPerRecord(benchmark::State& state) {
  const Directory& d = directory(static_cast<int>(state.range(0)));
  long records = 0;
  for (auto _ : state) records = write_in_groups(d, 1);
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_ImportFloor_TwoPwritesPerRecord)->Apply(sizes)->Iterations(3);

// The groups of the ADIF import (4096 records at most per write).
void BM_ImportFloor_TwoPwritesPerGroup(benchmark::State& state) {
  const Directory& d = directory(static_cast<int>(state.range(0)));
  long records = 0;
  for (auto _ : state) records = write_in_groups(d, 4096);
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_ImportFloor_TwoPwritesPerGroup)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
