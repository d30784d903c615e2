// Cost of turning the installed country file into prefix rows, of writing
// them as WAEPRF.DAT with its index, and of one call's lookup over the rows
// (the six searches the log makes for a new call).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log/prefix/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"
#include "log/prefix/prefix_table_file.h"

namespace {

using namespace veldora::prefix;

const char* const cty_path = "/usr/share/hamradio-files/cty.dat";
const char* const calls_path = "/usr/share/hamradio-files/MASTER.SCP";

const CountryFile& country_file() {
  static const CountryFile f = read_country_file(cty_path);
  return f;
}

void BM_ParseCountryFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_country_file(cty_path));
}

void BM_GeneratePrefixRows(benchmark::State& state) {
  if (!country_file().error.empty()) return state.SkipWithError("hamradio-files is not installed");
  const CountryMatch match(country_file().entities);
  size_t rows = 0;
  for (auto _ : state) rows = generate_prefix_rows(match).size();
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_WritePrefixTable(benchmark::State& state) {
  if (!country_file().error.empty()) return state.SkipWithError("hamradio-files is not installed");
  const std::vector<PrefixRow> rows = generate_prefix_rows(CountryMatch(country_file().entities));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_prefix";
  std::filesystem::create_directories(dir);
  for (auto _ : state) write_prefix_table(rows, dir.string());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir / prefix_table_name) +
                                                std::filesystem::file_size(dir / prefix_index_name));
  std::filesystem::remove_all(dir);
}

void BM_LookupCall(benchmark::State& state) {
  if (!country_file().error.empty()) return state.SkipWithError("hamradio-files is not installed");
  const PrefixLookup lookup(generate_prefix_rows(CountryMatch(country_file().entities)));
  std::vector<std::string> calls;
  std::ifstream in(calls_path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.front() != '#') calls.push_back(line);
  if (calls.empty()) return state.SkipWithError("MASTER.SCP is missing");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup.find(calls[i]));
    if (++i == calls.size()) i = 0;
  }
}

BENCHMARK(BM_ParseCountryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratePrefixRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePrefixTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupCall);

}  // namespace

BENCHMARK_MAIN();
