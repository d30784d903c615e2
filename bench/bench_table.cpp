// The table engine on a callbook-shaped table (CALL C10, WAE C3, LOC C5,
// LOCNEU C6, QRV2MS C1, QRV6 C1) of 20,000 and 1,000,000 records, and on
// the log's CALLS.DAT with its five indexes at 100,000 and 1,000,000 calls.
//
// Each figure has its floor in the same run: BM_ReadFloor reads the file
// and copies every field in a plain loop; BM_Open*Floor reads the same
// files with one read() each; BM_AppendFloor is one pwrite of the same
// record bytes; BM_SortFloor is std::sort on the same packed keys (key and
// record number), BM_BuildLogIndexesFloor the same for the log's five keys. The peak_MB counters are the process's peak resident
// memory during the measured operation, next to file_MB, the size of the
// table file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_tables.h"
#include "table/key.h"
#include "table/work_areas.h"

namespace {

using namespace veldora;
using namespace veldora::table;
using namespace veldora::bench;

// Copies a shared table into the run's own directory under a fixed name, so that a benchmark which
// changes its table leaves the cached source alone for the others. Overwriting is needed because
// the same name comes back for the next size: BM_Pack copies to PACK.DAT at 20,000 records and
// again at 1,000,000. Without the option copy_file would throw on the second one.
std::string copy_of(const std::string& path, const std::string& name) {
  std::string to = in_bench_dir(name);
  std::filesystem::copy_file(path, to, std::filesystem::copy_options::overwrite_existing);
  return to;
}

void BM_ReadFloor(benchmark::State& state) {
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  // The field widths in stored order. They add up to 26; with the flag byte in front of each
  // record that makes the 27 of rl below.
  const std::size_t lens[] = {10, 3, 5, 6, 1, 1};
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t size = std::filesystem::file_size(path);
    std::vector<char> buf(size);
    if (::read(fd, buf.data(), size) != static_cast<ssize_t>(size)) state.SkipWithError("short read");
    ::close(fd);
    // The header is 32 bytes, 32 more for each of the 6 fields and one closing byte, 225 in all;
    // the other byte taken off is the end mark. For 20,000 records the file has 225 + 540,000 + 1
    // = 540,226 bytes, and (540,226 - 226) / 27 gives 20,000 again.
    const std::size_t hl = 32 + 32 * 6 + 1, rl = 27, n = (size - hl - 1) / rl;
    std::size_t sum = 0;
    char field[16];
    for (std::size_t r = 0; r < n; ++r) {
      // The + 1 steps over the flag byte, so p starts at CALL.
      const char* p = buf.data() + hl + r * rl + 1;
      for (std::size_t len : lens) {
        std::memcpy(field, p, len);
        // Makes the copied bytes count as used; otherwise the compiler could drop most of the
        // memcpy and the floor would come out too low.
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
  // Expects range(0) to be the record count. The peak is reset once before the loop, so peak_MB is
  // the highest value over all passes, with the table open.
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  reset_peak();
  for (auto _ : state) {
    // A fresh set of work areas in each pass, so that opening and closing the table are timed
    // along with the reading, as BM_ReadFloor times its open and read.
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
    // One byte of each view goes into the sum, so the stored bytes are really fetched although
    // nothing is copied. No field is empty here: each view has its full stored width, so [0]
    // exists even for a blank field.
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

// Works on a copy of the callbook and writes the same IX.IDX in each pass. The table is opened
// before the loop, so the time is that of building the index alone, to be set against sort_packed
// for the same field.
void build_index(benchmark::State& state, const char* key) {
  const std::string path = copy_of(callbook(static_cast<std::size_t>(state.range(0))), "IX.DAT");
  WorkAreas db;
  db.use(path);
  reset_peak();
  for (auto _ : state) db.build_index(key, in_bench_dir("IX.IDX"));
  memory_counters(state, path);
}
void BM_BuildIndexCall(benchmark::State& state) { build_index(state, "CALL"); }
void BM_BuildIndexLocneu(benchmark::State& state) { build_index(state, "LOCNEU"); }

void BM_Seek(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string path = copy_of(callbook(n), "SEEK.DAT");
  WorkAreas db;
  db.use(path);
  db.build_index("CALL", in_bench_dir("SEEK.IDX"));
  // The fixed seed gives the same 100,000 record numbers in each run. Record numbers start at 1,
  // hence 1 + rng() % n, which covers 1 to n.
  std::mt19937 rng(7);
  std::vector<std::string> calls;
  for (int i = 0; i < 100000; ++i) {
    db.go_to(1 + static_cast<std::uint32_t>(rng() % n));
    calls.push_back(db.text("CALL"));
  }
  Table& t = *db.table();
  for (auto _ : state) {
    std::size_t found = 0;
    // The keys were read from the table itself, so each seek has to succeed and found must reach
    // 100,000. Random calls can repeat, so a seek may stop at another record with the same call;
    // only the hit is counted, not the record number.
    for (const auto& c : calls) found += t.seek(c);
    if (found != calls.size()) state.SkipWithError("a call was not found");
  }
  // The rate is keys per second over all passes, and kInvert turns it into seconds per key: a pass
  // of 50 ms shows as 50 ms / 100,000 = 500 ns.
  state.counters["per_seek"] = benchmark::Counter(100000, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

void BM_FilteredCount(benchmark::State& state) {
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  WorkAreas db;
  db.use(path);
  // view() gives the stored bytes with their padding, so the two letters need the blank that fills
  // WAE to its 3 characters; a comparison with "DL" would match nothing. The generator draws DL as
  // one of 20 prefixes, so about 1,000 of 20,000 records pass.
  db.set_filter([](const Table& t) { return t.view("WAE") == "DL "; });
  for (auto _ : state) benchmark::DoNotOptimize(db.count());
}

// Appends 10,000 records per pass, left blank or with all six fields replaced one by one, with or
// without an index on CALL. The table keeps growing from pass to pass: three passes take the small
// one from 20,000 to 50,000 records. The calls are drawn before the loop so that making them is
// not timed.
void append(benchmark::State& state, bool fill, bool indexed) {
  const std::string path = copy_of(callbook(static_cast<std::size_t>(state.range(0))), "APP.DAT");
  WorkAreas db;
  if (indexed) {
    db.use(path);
    db.build_index("CALL", in_bench_dir("APP.IDX"));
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
    // Packing uses up the marked records, so each pass needs a new copy with new marks. Copying,
    // marking and closing stay outside the timing.
    state.PauseTiming();
    const std::string path = copy_of(source, "PACK.DAT");
    WorkAreas db;
    db.use(path);
    // Marks records 1, 11, 21 and so on, which is 2,000 of 20,000. As the first record is among
    // them, the records that stay have to move from the start of the table on.
    for (std::uint32_t r = 1; r <= db.reccount(); r += 10) {
      db.go_to(r);
      db.mark_deleted();
    }
    // Reset only after the copy and the marking, so that their memory is left out of the peak; the
    // largest value over the passes is kept.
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
  for (auto _ : state) db.sort_to(in_bench_dir("SORTED.DAT"), {"WAE", "CALL"});
  memory_counters(state, path);
}

// --- std::sort on the packed keys of an index: the floor of building one.

template <std::size_t K>
void sort_packed(benchmark::State& state, int field_offset) {
  // K must be the width of the field at field_offset, counted from the flag byte at 0: CALL starts
  // at 1 with 10 bytes, LOCNEU at 1 + 10 + 3 + 5 = 19 with 6. An entry is the key followed by 4
  // bytes of record number.
  const std::string& path = callbook(static_cast<std::size_t>(state.range(0)));
  std::vector<std::vector<char>> bytes;
  read_files({path}, bytes);
  const std::size_t hl = 32 + 32 * kCallbookFields.size() + 1, rl = 27;
  const std::size_t n = (bytes[0].size() - hl - 1) / rl;
  using Entry = std::array<char, K + 4>;
  std::vector<Entry> packed(n);
  for (std::size_t r = 0; r < n; ++r) {
    std::memcpy(packed[r].data(), bytes[0].data() + hl + r * rl + static_cast<std::size_t>(field_offset), K);
    Index::put_recno(packed[r].data() + K, static_cast<std::uint32_t>(r + 1));
  }
  std::vector<Entry> work;
  for (auto _ : state) {
    state.PauseTiming();
    // std::sort leaves work in order, so each pass starts again from the unsorted entries, with
    // the copying kept out of the time.
    work = packed;
    state.ResumeTiming();
    // Comparing all K + 4 bytes puts equal keys in the order of their record numbers, as the
    // number is stored with its highest byte first.
    std::sort(work.begin(), work.end(),
              [](const Entry& a, const Entry& b) { return std::memcmp(a.data(), b.data(), K + 4) < 0; });
    benchmark::DoNotOptimize(work.data());
  }
}
void BM_SortFloorCall(benchmark::State& state) { sort_packed<10>(state, 1); }
void BM_SortFloorLocneu(benchmark::State& state) { sort_packed<6>(state, 19); }

// --- opening CALLS.DAT with its five indexes, as the call loop does for every call

std::vector<std::string> log_files(std::size_t n) {
  // Returns the table's path first and then its index files in schema order; append_calls relies
  // on that order. The map entry starts as false, so the indexes are built on the first request
  // for a size and found ready after that.
  const std::string dir = calls_dir(n);
  static std::map<std::size_t, bool> indexed;
  if (!indexed[n]) {
    WorkAreas db;
    db.use(dir + "/" + schema::kCalls.file);
    db.build_indexes(calls_indexes(dir));
    indexed[n] = true;
  }
  std::vector<std::string> files{dir + "/" + schema::kCalls.file};
  for (const auto& ix : calls_indexes(dir)) files.push_back(ix.file);
  return files;
}

void BM_OpenLogFloor(benchmark::State& state) {
  const auto files = log_files(static_cast<std::size_t>(state.range(0)));
  // Kept outside the loop: from the second pass on the buffers already have their sizes, and what
  // remains is mostly opening and reading.
  std::vector<std::vector<char>> bufs;
  for (auto _ : state) benchmark::DoNotOptimize(read_files(files, bufs));
}

void BM_OpenLog(benchmark::State& state) {
  const auto files = log_files(static_cast<std::size_t>(state.range(0)));
  const auto indexes = calls_indexes(calls_dir(static_cast<std::size_t>(state.range(0))));
  reset_peak();
  for (auto _ : state) {
    // Leaving the scope closes the files again, so a pass is one full open and close. The list of
    // indexes is made before the loop and is not timed.
    WorkAreas db;
    db.use(files[0], indexes);
    benchmark::DoNotOptimize(db.recno());
  }
  memory_counters(state, files[0]);
}

void BM_OpenLogTableOnly(benchmark::State& state) {
  const auto files = log_files(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    WorkAreas db;
    // The same open without the indexes; the difference to BM_OpenLog is what the five indexes
    // cost.
    db.use(files[0]);
    benchmark::DoNotOptimize(db.recno());
  }
}

// The five indexes of CALLS.DAT built in one pass, as the log menu builds
// missing ones (big tables sort them on threads of their own), against
// std::sort of the same five sets of packed keys one after the other.
void BM_BuildLogIndexes(benchmark::State& state) {
  const std::string dir = calls_dir(static_cast<std::size_t>(state.range(0)));
  WorkAreas db;
  db.use(dir + "/" + schema::kCalls.file);
  reset_peak();
  // Writes the same index files that log_files hands out, from an unchanged table, so the
  // benchmarks that open them find the same keys.
  for (auto _ : state) db.build_indexes(calls_indexes(dir));
  memory_counters(state, dir + "/" + schema::kCalls.file);
}

void BM_BuildLogIndexesFloor(benchmark::State& state) {
  const std::string dir = calls_dir(static_cast<std::size_t>(state.range(0)));
  std::vector<std::vector<char>> bytes;
  read_files({dir + "/" + schema::kCalls.file}, bytes);
  const Layout layout = make_layout(schema::kCalls.fields);
  const std::size_t n = (bytes[0].size() - layout.header_len - 1) / layout.record_len;
  // Each key's bytes side by side with the record number, as entries.
  std::vector<std::vector<char>> packed;
  std::vector<std::size_t> lens;
  for (const auto& ix : schema::kCalls.indexes) {
    const Key key = Key::parse(ix.key, layout, Site{});
    // The entry length is known only at run time here, as it depends on the key. A key of 10 bytes
    // gives entries of 14, and the third record's entry starts at byte 28.
    const std::size_t e = key.length() + 4;
    std::vector<char> p(n * e);
    for (std::size_t r = 0; r < n; ++r) {
      key.encode(bytes[0].data() + layout.header_len + r * layout.record_len, p.data() + r * e);
      Index::put_recno(p.data() + r * e + key.length(), static_cast<std::uint32_t>(r + 1));
    }
    packed.push_back(std::move(p));
    lens.push_back(e);
  }
  std::vector<std::uint32_t> order(n);
  for (auto _ : state) {
    for (std::size_t i = 0; i < packed.size(); ++i) {
      // The sort moves record positions instead of the entries, whose length varies by key. It
      // leaves order permuted, so the positions are filled in again before each key; this is part
      // of the measured time.
      for (std::size_t r = 0; r < n; ++r) order[r] = static_cast<std::uint32_t>(r);
      const char* p = packed[i].data();
      const std::size_t e = lens[i];
      std::sort(order.begin(), order.end(),
                [p, e](std::uint32_t a, std::uint32_t b) { return std::memcmp(p + a * e, p + b * e, e) < 0; });
      benchmark::DoNotOptimize(order.data());
    }
  }
}

// --- the lookups of a new call: the callbook with CALL.VHF, the prefix table with WAEPRF.IDX

std::vector<std::string> callbook_files() {
  static const std::vector<std::string> files = [] {
    // Done once for all callers, on the first call and before their timed loops. The index is
    // complete and its work area closed by the time the paths are used.
    const std::string dat = copy_of(callbook(1000000), "CALLBOOK.DAT"), idx = in_bench_dir("CALL.VHF");
    WorkAreas db;
    db.use(dat);
    db.build_index("CALL", idx);
    return std::vector<std::string>{dat, idx};
  }();
  return files;
}

std::vector<std::string> prefix_files() {
  static const std::vector<std::string> files = [] {
    // Both files are copied so that an update of the index is written to the copy and not to the
    // data directory. Opening them once here also keeps that update out of the timings.
    const std::string dat = copy_of(VELDORA_DATA_DIR "/WAEPRF.DAT", "WAEPRF.DAT");
    const std::string idx = copy_of(VELDORA_DATA_DIR "/WAEPRF.IDX", "WAEPRF.IDX");
    WorkAreas db;  // an index of an older format is brought up to date once
    db.use(dat, {{idx, "PREFIX"}});
    return std::vector<std::string>{dat, idx};
  }();
  return files;
}

void open_floor(benchmark::State& state, const std::vector<std::string>& files) {
  std::vector<std::vector<char>> bufs;
  for (auto _ : state) benchmark::DoNotOptimize(read_files(files, bufs));
}
// Expects exactly the pair of table and index in files, and as key the expression the index was
// built with: CALL for CALL.VHF, PREFIX for WAEPRF.IDX.
void open_with_index(benchmark::State& state, const std::vector<std::string>& files, const char* key) {
  for (auto _ : state) {
    WorkAreas db;
    db.use(files[0], {{files[1], key}});
    benchmark::DoNotOptimize(db.recno());
  }
}
void BM_OpenCallbookFloor(benchmark::State& state) { open_floor(state, callbook_files()); }
void BM_OpenCallbookWithCallVhf(benchmark::State& state) { open_with_index(state, callbook_files(), "CALL"); }
void BM_OpenPrefixFloor(benchmark::State& state) { open_floor(state, prefix_files()); }
void BM_OpenPrefixWithIndex(benchmark::State& state) { open_with_index(state, prefix_files(), "PREFIX"); }

// --- appending a call record with all nine fields, written through

constexpr int kAppends = 10000;

// Appends whole records in one call each, where append() above replaces field by field. Table and
// indexes are copied together, so they agree at the start and the log files stay as they are for
// the other benchmarks.
void append_calls(benchmark::State& state, bool indexed) {
  const auto files = log_files(static_cast<std::size_t>(state.range(0)));
  const std::string dat = copy_of(files[0], "APPEND.DAT");
  std::vector<IndexFile> indexes;
  if (indexed) {
    // files[0] is the table, so index file i belongs to schema entry i - 1. Without indexes the
    // list stays empty and only the table is opened.
    for (std::size_t i = 1; i < files.size(); ++i)
      indexes.emplace_back(copy_of(files[i], "APPEND" + std::to_string(i) + ".IDX"), schema::kCalls.indexes[i - 1].key);
  }
  WorkAreas db;
  db.use(dat, indexes);
  std::mt19937 rng(3);
  std::vector<std::string> calls;
  for (int i = 0; i < kAppends; ++i) calls.push_back(random_call(rng));
  const Date datum = *Date::from_ymd(1992, 6, 13);
  for (auto _ : state) {
    for (const auto& c : calls)
      db.append({{"WAE", std::string_view(c).substr(0, 2)}, {"CALL", c}, {"NAME", "HANS"}, {"LOC", "JO31AB"},
                 {"DATUM", datum}, {"MODE", "SSB"}, {"PROP", "TR"}, {"DOK", "B01"}, {"QSL", "QSL"}});
  }
  state.counters["per_append"] = benchmark::Counter(kAppends, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
  db.close();
}
void BM_AppendCallRecord(benchmark::State& state) { append_calls(state, false); }
void BM_AppendCallRecordIndexed(benchmark::State& state) { append_calls(state, true); }

// One pwrite of a call record's bytes (57 and 0x1A) at the end of the file.
void BM_AppendFloor(benchmark::State& state) {
  const std::string path = copy_of(log_files(static_cast<std::size_t>(state.range(0)))[0], "FLOOR.DAT");
  const int fd = ::open(path.c_str(), O_RDWR);
  // The position of the old end mark, the last byte of the file. Each write of 58 bytes covers the
  // previous mark and sets a new one; moving on by only 57 makes the next record start on that
  // mark.
  auto end = static_cast<off_t>(std::filesystem::file_size(path) - 1);
  // 57 is the flag byte and the nine fields: 1 + 4 + 10 + 14 + 6 + 8 + 3 + 2 + 6 + 3.
  std::string rec(57, ' ');
  rec += kEndOfData;
  for (auto _ : state) {
    for (int i = 0; i < kAppends; ++i, end += 57)
      if (::pwrite(fd, rec.data(), rec.size(), end) != static_cast<ssize_t>(rec.size())) std::abort();
  }
  ::close(fd);
  state.counters["per_append"] = benchmark::Counter(kAppends, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// Starts with an arrow because it continues the expression that BENCHMARK() begins; further
// settings can follow it, as in SIZES->Iterations(3).
#define SIZES ->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ReadFloor) SIZES;
BENCHMARK(BM_ReadByName) SIZES;
BENCHMARK(BM_ReadByNameView) SIZES;
BENCHMARK(BM_ReadByPosition) SIZES;
BENCHMARK(BM_BuildIndexCall) SIZES;
BENCHMARK(BM_SortFloorCall) SIZES;
BENCHMARK(BM_BuildIndexLocneu) SIZES;
BENCHMARK(BM_SortFloorLocneu) SIZES;
BENCHMARK(BM_Seek) SIZES;
BENCHMARK(BM_FilteredCount) SIZES;
// A fixed number of passes bounds the growth of the table. Left to the library, the count would
// depend on the speed of the machine, and so would the size of the table being measured.
BENCHMARK(BM_AppendBlank) SIZES->Iterations(3);
BENCHMARK(BM_AppendRecord) SIZES->Iterations(3);
BENCHMARK(BM_AppendRecordIndexed) SIZES->Iterations(3);
BENCHMARK(BM_Pack) SIZES->Iterations(3);
BENCHMARK(BM_Sort) SIZES;

#define LOG_SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_OpenLogFloor) LOG_SIZES;
BENCHMARK(BM_OpenLog) LOG_SIZES;
BENCHMARK(BM_OpenLogTableOnly) LOG_SIZES;
BENCHMARK(BM_BuildLogIndexesFloor) LOG_SIZES;
BENCHMARK(BM_BuildLogIndexes) LOG_SIZES;
BENCHMARK(BM_OpenCallbookFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCallbookWithCallVhf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPrefixFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPrefixWithIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendCallRecord) LOG_SIZES->Iterations(3);
BENCHMARK(BM_AppendCallRecordIndexed) LOG_SIZES->Iterations(3);

}  // namespace

// Defines main(), so it has to stand outside the namespace.
BENCHMARK_MAIN();
