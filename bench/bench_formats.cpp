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

namespace {

using namespace veldora::formats;

constexpr int kEdiFiles = 130, kEdiQsos = 3500, kCall3Lines = 130000;

// A call and a locator that differ from line to line as a real list's do.
std::string call_of(int i) {
  static const char* const prefixes[] = {"DL", "OK", "SP", "OE", "HA", "S5", "9A", "OH", "SM", "PA", "G", "F"};
  char buf[24];
  std::snprintf(buf, sizeof buf, "%s%d%c%c%c%s", prefixes[i % 12], i % 10, 'A' + i / 7 % 26, 'A' + i / 183 % 26,
                'A' + i / 4759 % 26, i % 17 == 0 ? "/P" : "");
  return buf;
}
std::string locator_of(int i, bool small_subsquare) {
  const char base = small_subsquare ? 'a' : 'A';
  std::string loc = {char('I' + i % 8), char('K' + i / 8 % 8), char('0' + i / 64 % 10), char('0' + i / 640 % 10),
                     char(base + i / 13 % 24), char(base + i / 311 % 24)};
  return i % 9 == 0 ? loc.substr(0, 4) : loc;
}

std::string edi_file(int n) {
  std::string s =
      "[REG1TEST;1]\r\nTName=VHF Contest\r\nTDate=20160507;20160508\r\nPCall=DL0VDA/P\r\nPWWLo=JN58TD\r\n"
      "PSect=SINGLE\r\nPBand=144 MHz\r\nRName=Hans Meier\r\nSPowe=750\r\nSAnte=2 x 17 el\r\nCQSOs=3500,1\r\n"
      "[Remarks]\r\nConditions were good.\r\n[QSORecords;3500]\r\n";
  char line[160];
  for (int i = 0; i < kEdiQsos; ++i) {
    const int k = n * kEdiQsos + i;
    std::snprintf(line, sizeof line, "1605%02d;%02d%02d;%s;%d;59;%03d;59;%03d;;%s;%d;;%s;;%s\r\n", 7 + i / 2000,
                  i / 60 % 24, i % 60, call_of(k).c_str(), 1 + i % 7, i % 1000, k % 1000,
                  locator_of(k, false).c_str(), 50 + k % 900, i % 11 == 0 ? "N" : "", i % 97 == 0 ? "D" : "");
    s += line;
  }
  return s + "[END;VELDORA]\r\n";
}

std::string call3_list() {
  std::string s = "// Version: 2024-01-08_13:48Z\r\n";
  for (int i = 0; i < kCall3Lines; ++i)
    s += call_of(i) + "," + locator_of(i, i % 3 != 0) + (i % 23 == 0 ? ",EME,," : ",,,") + "\r\n";
  return s;
}

struct Files {
  Files() {
    for (int n = 0; n < kEdiFiles; ++n) edi.push_back(edi_file(n));
    for (const std::string& f : edi) edi_bytes += f.size();
    call3 = call3_list();
    stations = call3::read_list(call3).stations;
    for (const call3::Station& s : stations) entries.push_back({s.call, s.locator});
  }
  std::vector<std::string> edi;
  std::size_t edi_bytes = 0;
  std::string call3;
  std::vector<call3::Station> stations;  // owns what entries point into
  std::vector<call3::Entry> entries;
};

const Files& files() {
  static const Files f;
  return f;
}

void BM_EdiRead130Logs(benchmark::State& state) {
  const Files& f = files();
  long qsos = 0, problems = 0;
  for (auto _ : state) {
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
    const call3::Written w = call3::write_list(f.entries, veldora::Date());
    benchmark::DoNotOptimize(w.text.data());
  }
}
BENCHMARK(BM_Call3Write130kEntries)->Unit(benchmark::kMillisecond);

void BM_Call3WriteFloor_OneAppend(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    std::string out;
    out.append(f.call3);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Call3WriteFloor_OneAppend)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
