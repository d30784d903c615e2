// Tables for the benchmarks: a temporary directory that is removed when
// the program ends, table files of a given size written straight as bytes,
// and the counters for memory.
//
// The shapes: the callbook (CALL C10, WAE C3, LOC C5, LOCNEU C6, QRV2MS
// C1, QRV6 C1) and the log's CALLS.DAT (its nine fields, with the five
// indexes the log opens it with).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "schema/tables.h"
#include "table/dbf_layout.h"

namespace veldora::bench {

// A directory of its own for the run. It is removed by the destructor of
// the object that holds its name, so the name is still there then.
inline const std::string& bench_dir() {
  struct Dir {
    std::string path;
    Dir() {
      char tmpl[] = "/tmp/veldora-bench-XXXXXX";
      if (!::mkdtemp(tmpl)) std::abort();
      path = tmpl;
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir;
  return dir.path;
}

inline std::string in_bench_dir(const std::string& name) { return bench_dir() + "/" + name; }

inline std::string random_call(std::mt19937& rng) {
  static const char* prefixes[] = {"DL", "DK", "DJ", "OH", "SM", "G",  "F",  "I",  "OK", "SP",
                                   "HA", "YU", "LZ", "UA", "ON", "PA", "OE", "HB9", "EA", "LA"};
  std::string c = prefixes[rng() % 20];
  c += static_cast<char>('0' + rng() % 10);
  for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i) c += static_cast<char>('A' + rng() % 26);
  if (rng() % 8 == 0) c += "/P";
  return c;
}

inline std::string random_locator(std::mt19937& rng) {
  std::string l;
  l += static_cast<char>('A' + rng() % 18);
  l += static_cast<char>('A' + rng() % 18);
  l += static_cast<char>('0' + rng() % 10);
  l += static_cast<char>('0' + rng() % 10);
  l += static_cast<char>('A' + rng() % 24);
  l += static_cast<char>('A' + rng() % 24);
  return l;
}

// Stores v into rec at `at`, blank padded or cut to len.
inline void put(std::string& rec, std::size_t at, const std::string& v, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) rec[at + i] = i < v.size() ? v[i] : ' ';
}

// Writes a table of n records at path; fill sets the fields of each record
// (flag byte at 0, the fields after it in order).
inline void write_table(const std::string& path, const std::vector<table::FieldDef>& fields, std::size_t n,
                        const std::function<void(std::mt19937&, std::string&)>& fill) {
  table::Layout l = table::make_layout(fields);
  l.count = static_cast<std::uint32_t>(n);
  std::ofstream out(path, std::ios::binary);
  out << table::header_bytes(l, Date::today());
  std::mt19937 rng(42);
  std::string rec(l.record_len, ' ');
  for (std::size_t i = 0; i < n; ++i) {
    fill(rng, rec);
    out << rec;
  }
  out << table::kEndOfData;
}

inline const std::vector<table::FieldDef>& kCallbookFields = schema::kCallbook.fields;

// The callbook table of n records, written once per size.
inline const std::string& callbook(std::size_t n) {
  static std::map<std::size_t, std::string> made;
  auto& path = made[n];
  if (!path.empty()) return path;
  path = in_bench_dir("CB" + std::to_string(n) + ".DAT");
  write_table(path, kCallbookFields, n, [](std::mt19937& rng, std::string& rec) {
    std::string call = random_call(rng), loc = random_locator(rng);
    put(rec, 1, call, 10);
    put(rec, 11, call.substr(0, 2), 3);
    put(rec, 14, loc.substr(0, 5), 5);
    put(rec, 19, rng() % 4 ? loc : random_locator(rng), 6);
    rec[25] = rng() % 3 ? ' ' : 'Y';
    rec[26] = rng() % 5 ? ' ' : 'Y';
  });
  return path;
}

// A CALLS.DAT of n calls (1985-1995) in a directory of its own, without indexes.
inline std::string calls_dir(std::size_t n) {
  static std::map<std::size_t, std::string> made;
  auto& dir = made[n];
  if (!dir.empty()) return dir;
  dir = in_bench_dir("log" + std::to_string(n));
  std::filesystem::create_directories(dir);
  static const char* modes[] = {"SSB", "CW ", "FM "};
  static const char* props[] = {"TR", "AU", "MS", "ES"};
  write_table(dir + "/" + schema::kCalls.file, schema::kCalls.fields, n, [](std::mt19937& rng, std::string& rec) {
    const std::string call = random_call(rng);
    // WAE C4, CALL C10, NAME C14, LOC C6, DATUM D8, MODE C3, PROP C2, DOK C6, QSL C3
    put(rec, 1, call.substr(0, 2), 4);
    put(rec, 5, call, 10);
    put(rec, 15, rng() % 20 ? "NAME" + std::to_string(rng() % 5000) : "", 14);
    put(rec, 29, rng() % 10 ? random_locator(rng) : "", 6);
    char date[9];
    std::snprintf(date, sizeof date, "%04u%02u%02u", 1985 + static_cast<unsigned>(rng() % 11),
                  1 + static_cast<unsigned>(rng() % 12), 1 + static_cast<unsigned>(rng() % 28));
    put(rec, 35, date, 8);
    put(rec, 43, modes[rng() % 3], 3);
    put(rec, 46, props[rng() % 4], 2);
    put(rec, 48, rng() % 3 ? "" : "B" + std::to_string(rng() % 40), 6);
    put(rec, 54, rng() % 5 ? "QSL" : "", 3);
  });
  return dir;
}

inline std::vector<table::IndexFile> calls_indexes(const std::string& dir) {
  std::vector<table::IndexFile> out;
  for (const auto& ix : schema::kCalls.indexes) out.emplace_back(dir + "/" + ix.file, ix.key);
  return out;
}

// The bytes at path in one pwrite: the floor of writing a file or tables.
inline void pwrite_once(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

// The bytes of the files, read with one read() each: the floor of opening them.
inline std::size_t read_files(const std::vector<std::string>& paths, std::vector<std::vector<char>>& bufs) {
  bufs.resize(paths.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const int fd = ::open(paths[i].c_str(), O_RDONLY);
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(paths[i]));
    bufs[i].resize(size);
    if (::read(fd, bufs[i].data(), size) != static_cast<ssize_t>(size)) std::abort();
    ::close(fd);
    total += size;
  }
  return total;
}

// The 10-character key field `field` of every record in a table's bytes,
// each with its record number (big-endian, as an index holds them): what
// building that index sorts.
using KeyEntry = std::array<unsigned char, 14>;
inline std::vector<KeyEntry> key_entries(const std::string& bytes, const std::vector<table::FieldDef>& fields,
                                         std::size_t field) {
  const table::Layout layout = table::make_layout(fields);
  const std::size_t header = table::header_bytes(layout, Date()).size();
  std::vector<KeyEntry> keys;
  std::uint32_t r = 1;
  for (std::size_t at = header; at + layout.record_len <= bytes.size(); at += layout.record_len, ++r) {
    KeyEntry e;
    std::memcpy(e.data(), bytes.data() + at + layout.offsets[field], 10);
    for (int b = 0; b < 4; ++b) e[10 + b] = static_cast<unsigned char>(r >> (24 - 8 * b));
    keys.push_back(e);
  }
  return keys;
}

// The floor of building such an index: std::sort of a fresh copy per run.
inline void sort_key_entries(benchmark::State& state, const std::vector<KeyEntry>& keys) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<KeyEntry> k = keys;
    state.ResumeTiming();
    std::sort(k.begin(), k.end(),
              [](const KeyEntry& a, const KeyEntry& b) { return std::memcmp(a.data(), b.data(), 14) < 0; });
    benchmark::DoNotOptimize(k.data());
  }
}

// Peak resident memory, reset before the measured part (Linux: writing 5
// to clear_refs resets VmHWM).
inline void reset_peak() {
  ::malloc_trim(0);  // heap kept from earlier benchmarks would count
  std::ofstream("/proc/self/clear_refs") << "5";
}
inline double peak_mb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
inline void memory_counters(benchmark::State& state, const std::string& path) {
  state.counters["peak_MB"] = peak_mb();
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

}  // namespace veldora::bench
