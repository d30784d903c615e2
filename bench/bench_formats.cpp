// Reading the files of other programs at the sizes operators have: 130
// contest logs in EDI form of 3,500 QSO lines each, and a CALL3.TXT
// station list of 130,000 lines (read, and written from 130,000 entries).
// Beside each the floor: a plain loop over the same bytes, and for the
// writer one append of bytes as long as the list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/call3.h"
#include "formats/edi_reader.h"
#include "generated_files.h"

namespace {

using namespace veldora::formats;
using veldora::bench::call3_list;
using veldora::bench::edi_file;

constexpr int kEdiFiles = 130, kEdiQsos = 3500, kCall3Lines = 130000;

// Holds the inputs shared by the benchmarks below, built in dependency order: the station list is
// parsed from call3, and the entries are made from the parsed stations. Since entries point into
// stations, neither that vector nor its strings may change after the constructor, and a copied
// Files would have entries pointing into the original.
struct Files {
  Files() {
    for (int n = 0; n < kEdiFiles; ++n) edi.push_back(edi_file(n, kEdiQsos));
    for (const std::string& f : edi) edi_bytes += f.size();
    call3 = call3_list(kCall3Lines);
    stations = call3::read_list(call3).stations;
    for (const call3::Station& s : stations) entries.push_back({s.call, s.locator});
  }
  std::vector<std::string> edi;
  std::size_t edi_bytes = 0;
  std::string call3;
  std::vector<call3::Station> stations;  // owns what entries point into
  std::vector<call3::Entry> entries;
};

// Builds the inputs on the first call and keeps them until exit. Each benchmark calls it before
// its timed loop, so generating the files is not measured.
const Files& files() {
  static const Files f;
  return f;
}

void BM_EdiRead130Logs(benchmark::State& state) {
  const Files& f = files();
  long qsos = 0, problems = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counters give the result of one read of the 130 logs, however
    // many iterations run. With 3,500 QSO lines each, that is 130 * 3500 = 455,000 lines a pass.
    qsos = problems = 0;
    for (const std::string& bytes : f.edi) {
      const edi::Log log = edi::read_log(bytes);
      qsos += static_cast<long>(log.qsos.size());
      problems += static_cast<long>(log.problems.size());
    }
    benchmark::DoNotOptimize(qsos);
  }
  state.counters["qsos"] = static_cast<double>(qsos);
  state.counters["problems"] = static_cast<double>(problems);
  state.counters["bytes"] = static_cast<double>(f.edi_bytes);
}
BENCHMARK(BM_EdiRead130Logs)->Unit(benchmark::kMillisecond);

// Each comparison adds 0 or 1, so the loop looks at every byte without a branch in the source or
// any storage. Keeping the sum alive stops the compiler from dropping the loop.
void BM_EdiFloor_LoopOverTheBytes(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    long fields = 0;
    for (const std::string& bytes : f.edi)
      for (char c : bytes) fields += c == ';';
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(BM_EdiFloor_LoopOverTheBytes)->Unit(benchmark::kMillisecond);

void BM_Call3Read130kLines(benchmark::State& state) {
  const Files& f = files();
  std::size_t stations = 0;
  for (auto _ : state) {
    // The list lives for one pass only, so freeing its stations is timed along with the parsing.
    const call3::List list = call3::read_list(f.call3);
    stations = list.stations.size();
    benchmark::DoNotOptimize(stations);
  }
  state.counters["stations"] = static_cast<double>(stations);
  state.counters["bytes"] = static_cast<double>(f.call3.size());
}
BENCHMARK(BM_Call3Read130kLines)->Unit(benchmark::kMillisecond);

void BM_Call3Floor_LoopOverTheBytes(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    long commas = 0;
    for (char c : f.call3) commas += c == ',';
    benchmark::DoNotOptimize(commas);
  }
}
BENCHMARK(BM_Call3Floor_LoopOverTheBytes)->Unit(benchmark::kMillisecond);

void BM_Call3Write130kEntries(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    // A default-constructed date gives each pass the same input. The result is destroyed inside
    // the loop and its release counts too.
    const call3::Written w = call3::write_list(f.entries, veldora::Date());
    benchmark::DoNotOptimize(w.text.data());
  }
}
BENCHMARK(BM_Call3Write130kEntries)->Unit(benchmark::kMillisecond);

void BM_Call3WriteFloor_OneAppend(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    // A new string each pass makes the floor pay for its allocation. One kept across passes would
    // reuse its capacity and measure little more than the copy.
    std::string out;
    out.append(f.call3);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Call3WriteFloor_OneAppend)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
