// The files of other programs the benchmarks read, made at the sizes
// operators have: contest logs in EDI form and a CALL3.TXT station list.
// Calls and locators differ from line to line as real ones do.
#pragma once

#include <cstdio>
#include <string>

namespace veldora::bench {

inline std::string call_of(int i) {
  static const char* const prefixes[] = {"DL", "OK", "SP", "OE", "HA", "S5", "9A", "OH", "SM", "PA", "G", "F"};
  char buf[24];
  std::snprintf(buf, sizeof buf, "%s%d%c%c%c%s", prefixes[i % 12], i % 10, 'A' + i / 7 % 26, 'A' + i / 183 % 26,
                'A' + i / 4759 % 26, i % 17 == 0 ? "/P" : "");
  return buf;
}

inline std::string locator_of(int i, bool small_subsquare) {
  const char base = small_subsquare ? 'a' : 'A';
  std::string loc = {char('I' + i % 8), char('K' + i / 8 % 8), char('0' + i / 64 % 10), char('0' + i / 640 % 10),
                     char(base + i / 13 % 24), char(base + i / 311 % 24)};
  return i % 9 == 0 ? loc.substr(0, 4) : loc;
}

// The station list: its date line, then one line per station.
inline std::string call3_list(int lines) {
  std::string s = "// Version: 2024-01-08_13:48Z\r\n";
  for (int i = 0; i < lines; ++i)
    s += call_of(i) + "," + locator_of(i, i % 3 != 0) + (i % 23 == 0 ? ",EME,," : ",,,") + "\r\n";
  return s;
}

// Contest log n of 2 m with `qsos` QSO lines, held on two days of its own
// (five contests a year from 1994 on), mixed modes, a few lines marked as
// duplicates. The calls are drawn from `stations` stations, so that the
// contests of many years meet the same ones again; 0 gives every QSO a
// call of its own.
inline std::string edi_file(int n, int qsos, int stations = 0) {
  const int year = 1994 + n / 5, month = 3 + n % 5 * 2;
  char head[400];
  std::snprintf(head, sizeof head,
                "[REG1TEST;1]\r\nTName=VHF Contest\r\nTDate=%04d%02d06;%04d%02d07\r\nPCall=DL0VDA/P\r\n"
                "PWWLo=JN58TD\r\nPSect=SINGLE\r\nPBand=144 MHz\r\nRName=Hans Meier\r\nSPowe=750\r\n"
                "SAnte=2 x 17 el\r\nCQSOs=%d,1\r\n[Remarks]\r\nConditions were good.\r\n[QSORecords;%d]\r\n",
                year, month, year, month, qsos, qsos);
  std::string s = head;
  char line[160];
  for (int i = 0; i < qsos; ++i) {
    const int k = n * qsos + i;
    const int station = stations ? static_cast<int>((static_cast<unsigned>(k) * 2654435761u) % stations) : k;
    std::snprintf(line, sizeof line, "%02d%02d%02d;%02d%02d;%s;%d;59;%03d;59;%03d;;%s;%d;;%s;;%s\r\n", year % 100,
                  month, 6 + i * 2 / qsos, i / 60 % 24, i % 60, call_of(station).c_str(), 1 + i % 7, i % 1000,
                  k % 1000, locator_of(station, false).c_str(), 50 + k % 900, i % 11 == 0 ? "N" : "",
                  i % 97 == 0 ? "D" : "");
    s += line;
  }
  return s + "[END;VELDORA]\r\n";
}

}  // namespace veldora::bench
