// The conversion of the installed country file into the prefix table: the
// whole `veldora prefixes` command, and its steps one by one (parse, the
// country file's own answers, generating the rows, the check of the rows
// against those answers, writing WAEPRF.DAT with its index), then one
// call's lookup over the rows (the six searches the log makes for a new
// call).
//
// The floors in the same run: a plain read loop over the country file's
// bytes, std::sort of the generated prefixes (from a shuffled copy), and
// one pwrite of the bytes of the written table and index.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_tables.h"
#include "cli/commands.h"
#include "formats/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"
#include "log/prefix/prefix_table_file.h"

namespace {

using namespace veldora::formats::cty;
using namespace veldora::prefix;
using veldora::bench::in_bench_dir;

const char* const cty_path = "/usr/share/hamradio-files/cty.dat";
const char* const calls_path = "/usr/share/hamradio-files/MASTER.SCP";

// The country file as the command turns it into rows: long prefixes dropped.
struct Converted {
  // If the country file cannot be read, file.error is set, match stays null and rows stays empty.
  // Code that dereferences match must therefore check installed() first.
  CountryFile file;
  std::unique_ptr<CountryMatch> match;
  std::vector<PrefixRow> rows;
};

// The conversion runs once, on the first call, and its result is shared by the step benchmarks, so
// each of them times its own step alone.
const Converted& converted() {
  static const Converted c = [] {
    Converted c;
    c.file = read_country_file(cty_path);
    if (!c.file.error.empty()) return c;
    // This must come before the matcher is built, so that the matcher and the rows generated from
    // it see the same reduced set of prefixes.
    drop_long_prefixes(c.file.entities);
    c.match = std::make_unique<CountryMatch>(c.file.entities);
    c.rows = generate_prefix_rows(*c.match);
    return c;
  }();
  return c;
}

// Called ahead of the timed loop, it also triggers the one-time conversion there. SkipWithError
// only marks the run as failed and does not leave the function, so callers must return when this
// gives false.
bool installed(benchmark::State& state) {
  if (converted().file.error.empty()) return true;
  state.SkipWithError("hamradio-files is not installed");
  return false;
}

// An existing directory is not an error for create_directories, so a repeated run can use the same
// name again.
std::string out_dir(const std::string& name) {
  const std::string dir = in_bench_dir(name);
  std::filesystem::create_directories(dir);
  return dir;
}

// Each pass runs the command from the country file to the written table, into the same directory.
// The row count is taken from the shared conversion, not from the command's output.
void BM_PrefixesCommand(benchmark::State& state) {
  if (!installed(state)) return;
  const std::string dir = out_dir("prefixes");
  for (auto _ : state) {
    std::ostringstream out, err;
    if (veldora::cli::run_prefixes_command(cty_path, dir, out, err) != 0) return state.SkipWithError(err.str().c_str());
  }
  state.counters["rows"] = static_cast<double>(converted().rows.size());
}
BENCHMARK(BM_PrefixesCommand)->Unit(benchmark::kMillisecond);

// Opens the file itself and so needs no installed() check. Opening and closing are part of each
// pass.
void BM_PrefixesFloor_ReadLoopOverCountryFile(benchmark::State& state) {
  for (auto _ : state) {
    const int fd = ::open(cty_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return state.SkipWithError("hamradio-files is not installed");
    char buf[65536];
    long records = 0;
    // read returns 0 at the end of the file and -1 on an error, and either ends the loop. The
    // bytes are handled in pieces of up to 64 KiB, and only the first n of the buffer are valid.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
      for (ssize_t i = 0; i < n; ++i) records += buf[i] == ';';
    ::close(fd);
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_PrefixesFloor_ReadLoopOverCountryFile)->Unit(benchmark::kMillisecond);

void BM_PrefixesFloor_SortPrefixes(benchmark::State& state) {
  if (!installed(state)) return;
  std::vector<std::string> shuffled;
  for (const PrefixRow& r : converted().rows) shuffled.push_back(r.prefix);
  // The fixed seed gives the same starting order on every run with the same library, and the sort
  // does not profit from any order the rows already have.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(1));
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place, so each pass needs a fresh shuffled copy; otherwise every pass
    // after the first would sort sorted keys. Copying happens with the timer paused.
    std::vector<std::string> keys = shuffled;
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["keys"] = static_cast<double>(shuffled.size());
}
BENCHMARK(BM_PrefixesFloor_SortPrefixes)->Unit(benchmark::kMillisecond);

// The real table and index are written once before the loop and read back into one string, table
// first. The loop then times only opening, writing and closing a file of that combined size.
void BM_PrefixesFloor_OnePwriteOfTheTable(benchmark::State& state) {
  if (!installed(state)) return;
  const std::string dir = out_dir("floor");
  write_prefix_table(converted().rows, dir);
  std::string bytes;
  for (const std::string& name : {prefix_table_name, prefix_index_name}) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  const std::string path = dir + "/floor.dat";
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The test stops at a failed open, so pwrite never gets a bad descriptor. A short write counts
    // as a failure too, since the floor must cover all the bytes.
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
      state.SkipWithError("cannot write the floor file");
    if (fd >= 0) ::close(fd);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PrefixesFloor_OnePwriteOfTheTable)->Unit(benchmark::kMillisecond);

// Reads the file anew on each pass instead of using the shared conversion, so the time includes
// file access as well as parsing.
void BM_ParseCountryFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_country_file(cty_path));
}
BENCHMARK(BM_ParseCountryFile)->Unit(benchmark::kMillisecond);

// Builds the matcher from entities whose long prefixes are already dropped, so that step is
// outside the time.
void BM_CountryMatch(benchmark::State& state) {
  if (!installed(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(CountryMatch(converted().file.entities));
}
BENCHMARK(BM_CountryMatch)->Unit(benchmark::kMillisecond);

void BM_GeneratePrefixRows(benchmark::State& state) {
  if (!installed(state)) return;
  size_t rows = 0;
  // Only the count is kept. The generated rows are a temporary, and freeing them falls within the
  // pass.
  for (auto _ : state) rows = generate_prefix_rows(*converted().match).size();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_GeneratePrefixRows)->Unit(benchmark::kMillisecond);

// An empty result means that the check found nothing to report. Anything else ends the benchmark
// with an error, so no time is given for rows that disagree with the country file.
void BM_CheckPrefixRows(benchmark::State& state) {
  if (!installed(state)) return;
  for (auto _ : state)
    if (!check_prefix_rows(*converted().match, converted().rows).empty()) return state.SkipWithError("check failed");
}
BENCHMARK(BM_CheckPrefixRows)->Unit(benchmark::kMillisecond);

void BM_WritePrefixTable(benchmark::State& state) {
  if (!installed(state)) return;
  const std::string dir = out_dir("write");
  for (auto _ : state) write_prefix_table(converted().rows, dir);
  // The sizes are read after the loop, from the files the last pass left behind.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir + "/" + prefix_table_name) +
                                                std::filesystem::file_size(dir + "/" + prefix_index_name));
}
BENCHMARK(BM_WritePrefixTable)->Unit(benchmark::kMillisecond);

// The lookup object and the list of calls are prepared before the loop, so an iteration costs one
// find plus stepping the index.
void BM_LookupCall(benchmark::State& state) {
  if (!installed(state)) return;
  const PrefixLookup lookup(converted().rows);
  std::vector<std::string> calls;
  std::ifstream in(calls_path);
  // Blank lines and lines starting with # are left out. The empty test must come first, because
  // front() on an empty string is undefined.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.front() != '#') calls.push_back(line);
  // This also protects the loop, which reads calls[0] before it compares the index with the size.
  if (calls.empty()) return state.SkipWithError("MASTER.SCP is missing");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup.find(calls[i]));
    // Wrapping by comparison avoids a division per iteration, which would weigh on a measurement
    // as short as one lookup.
    if (++i == calls.size()) i = 0;
  }
}
BENCHMARK(BM_LookupCall);

}  // namespace

BENCHMARK_MAIN();
