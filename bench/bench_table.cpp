// The table engine on a callbook-shaped table (CALL C10, WAE C3, LOC C5,
// LOCNEU C6, QRV2MS C1, QRV6 C1) of 20,000 and 1,000,000 records.
//
// BM_ReadFloor is the floor for reading: one read of the file and a plain
// loop that copies every field of every record. The peak_MB counters are
// the process's peak resident memory during the measured operation, next
// to file_MB, the size of the table file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "table/dbf_layout.h"
#include "table/work_areas.h"

namespace {

using namespace veldora;
using namespace veldora::table;

const std::vector<FieldDef> kFields = {{"CALL", 'C', 10, 0}, {"WAE", 'C', 3, 0},    {"LOC", 'C', 5, 0},
                                       {"LOCNEU", 'C', 6, 0}, {"QRV2MS", 'C', 1, 0}, {"QRV6", 'C', 1, 0}};

const std::string& bench_dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/veldora-bench-XXXXXX";
    std::string d = ::mkdtemp(tmpl);
    std::atexit([] { std::filesystem::remove_all(bench_dir()); });
    return d;
  }();
  return dir;
}

std::string random_call(std::mt19937& rng) {
  static const char* prefixes[] = {"DL", "DK", "DJ", "OH", "SM", "G",  "F",  "I",  "OK", "SP",
                                   "HA", "YU", "LZ", "UA", "ON", "PA", "OE", "HB9", "EA", "LA"};
  std::string c = prefixes[rng() % 20];
  c += static_cast<char>('0' + rng() % 10);
  for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i) c += static_cast<char>('A' + rng() % 26);
  if (rng() % 8 == 0) c += "/P";
  return c;
}

std::string random_locator(std::mt19937& rng) {
  std::string l;
  l += static_cast<char>('A' + rng() % 18);
  l += static_cast<char>('A' + rng() % 18);
  l += static_cast<char>('0' + rng() % 10);
  l += static_cast<char>('0' + rng() % 10);
  l += static_cast<char>('A' + rng() % 24);
  l += static_cast<char>('A' + rng() % 24);
  return l;
}

void put(std::string& rec, std::size_t at, const std::string& v, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) rec[at + i] = i < v.size() ? v[i] : ' ';
}

// The table file of n records, written once per size straight as bytes.
const std::string& callbook(std::size_t n) {
  static std::map<std::size_t, std::string> made;
  auto& path = made[n];
  if (!path.empty()) return path;
  path = bench_dir() + "/CB" + std::to_string(n) + ".DAT";
  Layout l = make_layout(kFields);
  l.count = static_cast<std::uint32_t>(n);
  std::ofstream out(path, std::ios::binary);
  out << header_bytes(l, Date::today());
  std::mt19937 rng(42);
  std::string rec(l.record_len, ' ');
  for (std::size_t i = 0; i < n; ++i) {
    std::string call = random_call(rng), loc = random_locator(rng);
    put(rec, 1, call, 10);
    put(rec, 11, call.substr(0, 2), 3);
    put(rec, 14, loc.substr(0, 5), 5);
    put(rec, 19, rng() % 4 ? loc : random_locator(rng), 6);
    rec[25] = rng() % 3 ? ' ' : 'Y';
    rec[26] = rng() % 5 ? ' ' : 'Y';
    out << rec;
  }
  out << kEndOfData;
  return path;
}

std::string copy_of(const std::string& path, const std::string& name) {
  std::string to = bench_dir() + "/" + name;
  std::filesystem::copy_file(path, to, std::filesystem::copy_options::overwrite_existing);
  return to;
}

// Peak resident memory, reset before the measured part (Linux: writing 5
// to clear_refs resets VmHWM).
void reset_peak() {
  ::malloc_trim(0);  // heap kept from earlier benchmarks would count
  std::ofstream("/proc/self/clear_refs") << "5";
}
double peak_mb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
void memory_counters(benchmark::State& state, const std::string& path) {
  state.counters["peak_MB"] = peak_mb();
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

void BM_ReadFloor(benchmark::State& state) {
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  const std::size_t lens[] = {10, 3, 5, 6, 1, 1};
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t size = std::filesystem::file_size(path);
    std::vector<char> buf(size);
    if (::read(fd, buf.data(), size) != static_cast<ssize_t>(size)) state.SkipWithError("short read");
    ::close(fd);
    const std::size_t hl = 32 + 32 * 6 + 1, rl = 27, n = (size - hl - 1) / rl;
    std::size_t sum = 0;
    char field[16];
    for (std::size_t r = 0; r < n; ++r) {
      const char* p = buf.data() + hl + r * rl + 1;
      for (std::size_t len : lens) {
        std::memcpy(field, p, len);
        benchmark::DoNotOptimize(field);
        sum += static_cast<unsigned char>(field[0]);
        p += len;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

// Opens the table and reads every record with `read` (Table&) -> number.
template <class Read>
void read_all(benchmark::State& state, Read read) {
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  reset_peak();
  for (auto _ : state) {
    WorkAreas db;
    db.use(path);
    Table& t = *db.table();
    std::size_t sum = 0;
    for (t.go_top(); !t.eof(); t.skip(1)) sum += read(t);
    benchmark::DoNotOptimize(sum);
  }
  memory_counters(state, path);
}

// The fields by name, as the program reads them: text() copies each value
// into a std::string, view() hands out the stored bytes.
void BM_ReadByName(benchmark::State& state) {
  read_all(state, [](const Table& t) {
    return t.text("CALL").size() + t.text("WAE").size() + t.text("LOC").size() + t.text("LOCNEU").size() +
           t.text("QRV2MS").size() + t.text("QRV6").size();
  });
}

void BM_ReadByNameView(benchmark::State& state) {
  read_all(state, [](const Table& t) {
    return static_cast<std::size_t>(t.view("CALL")[0] + t.view("WAE")[0] + t.view("LOC")[0] + t.view("LOCNEU")[0] +
                                    t.view("QRV2MS")[0] + t.view("QRV6")[0]);
  });
}

// Field numbers (0-5 in this table) instead of names: raw() per record.
void BM_ReadByPosition(benchmark::State& state) {
  read_all(state, [](const Table& t) {
    std::size_t sum = 0;
    for (int i = 0; i < 6; ++i) sum += static_cast<unsigned char>(t.raw(i)[0]);
    return sum;
  });
}

void build_index(benchmark::State& state, const char* key) {
  const std::string path = copy_of(callbook(static_cast<std::size_t>(state.range(0))), "IX.DAT");
  WorkAreas db;
  db.use(path);
  reset_peak();
  for (auto _ : state) db.build_index(key, bench_dir() + "/IX.IDX");
  memory_counters(state, path);
}
void BM_BuildIndexCall(benchmark::State& state) { build_index(state, "CALL"); }
void BM_BuildIndexLocneu(benchmark::State& state) { build_index(state, "LOCNEU"); }

void BM_Seek(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string path = copy_of(callbook(n), "SEEK.DAT");
  WorkAreas db;
  db.use(path);
  db.build_index("CALL", bench_dir() + "/SEEK.IDX");
  std::mt19937 rng(7);
  std::vector<std::string> calls;
  for (int i = 0; i < 100000; ++i) {
    db.go_to(1 + static_cast<std::uint32_t>(rng() % n));
    calls.push_back(db.text("CALL"));
  }
  Table& t = *db.table();
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& c : calls) found += t.seek(c);
    if (found != calls.size()) state.SkipWithError("a call was not found");
  }
  state.counters["per_seek"] = benchmark::Counter(100000, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

void BM_FilteredCount(benchmark::State& state) {
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  WorkAreas db;
  db.use(path);
  db.set_filter([](const Table& t) { return t.view("WAE") == "DL "; });
  for (auto _ : state) benchmark::DoNotOptimize(db.count());
}

void append(benchmark::State& state, bool fill, bool indexed) {
  const std::string path = copy_of(callbook(static_cast<std::size_t>(state.range(0))), "APP.DAT");
  WorkAreas db;
  if (indexed) {
    db.use(path);
    db.build_index("CALL", bench_dir() + "/APP.IDX");
  } else {
    db.use(path);
  }
  std::mt19937 rng(3);
  std::vector<std::string> calls;
  for (int i = 0; i < 10000; ++i) calls.push_back(random_call(rng));
  reset_peak();
  for (auto _ : state) {
    for (const auto& c : calls) {
      db.append_blank();
      if (!fill) continue;
      db.replace("CALL", c);
      db.replace("WAE", c.substr(0, 2));
      db.replace("LOC", "JO31A");
      db.replace("LOCNEU", "JO31AB");
      db.replace("QRV2MS", "Y");
      db.replace("QRV6", "Y");
    }
  }
  state.counters["per_append"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
  memory_counters(state, path);
  db.close();
}
void BM_AppendBlank(benchmark::State& state) { append(state, false, false); }
void BM_AppendRecord(benchmark::State& state) { append(state, true, false); }
void BM_AppendRecordIndexed(benchmark::State& state) { append(state, true, true); }

void BM_Pack(benchmark::State& state) {
  const std::string& source = callbook(static_cast<std::size_t>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = copy_of(source, "PACK.DAT");
    WorkAreas db;
    db.use(path);
    for (std::uint32_t r = 1; r <= db.reccount(); r += 10) {
      db.go_to(r);
      db.mark_deleted();
    }
    reset_peak();
    state.ResumeTiming();
    db.pack();
    state.PauseTiming();
    peak = std::max(peak, peak_mb());
    db.close();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
}

void BM_Sort(benchmark::State& state) {
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  WorkAreas db;
  db.use(path);
  reset_peak();
  for (auto _ : state) db.sort_to(bench_dir() + "/SORTED.DAT", {"WAE", "CALL"});
  memory_counters(state, path);
}

#define SIZES ->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ReadFloor) SIZES;
BENCHMARK(BM_ReadByName) SIZES;
BENCHMARK(BM_ReadByNameView) SIZES;
BENCHMARK(BM_ReadByPosition) SIZES;
BENCHMARK(BM_BuildIndexCall) SIZES;
BENCHMARK(BM_BuildIndexLocneu) SIZES;
BENCHMARK(BM_Seek) SIZES;
BENCHMARK(BM_FilteredCount) SIZES;
BENCHMARK(BM_AppendBlank) SIZES->Iterations(3);
BENCHMARK(BM_AppendRecord) SIZES->Iterations(3);
BENCHMARK(BM_AppendRecordIndexed) SIZES->Iterations(3);
BENCHMARK(BM_Pack) SIZES->Iterations(3);
BENCHMARK(BM_Sort) SIZES;

}  // namespace

BENCHMARK_MAIN();
