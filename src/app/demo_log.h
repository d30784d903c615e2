// The demonstration station's records, generated in memory.
//
// A DemoStation holds every row the demonstration tables get, as the
// values of their fields (texts unpadded, dates as Date): the log's calls
// in the order of their first QSO, the further QSOs in date order (each
// later than its call's first QSO), the callbook in call order, the
// friends and the squares of every square file in ascending order. Calls
// are unique within the log, within the callbook, and never the demo call.
//
// A million calls with their QSOs and callbook entries are held as drawn
// (LogCallDraw, QsoDraw, CallbookDraw: numbers and pointers to constant
// texts) and give their texts one at a time, so the station in memory is a
// fraction of its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/demo_countries.h"
#include "base/date.h"

namespace veldora::app::demo {

struct LogCall {
  std::string wae, call, name, loc;
  Date datum;
  std::string mode, prop, dok, qsl;
};

struct FurtherQso {
  std::string call;
  Date datum;
  std::string mode, prop;
};

// The texts of a QSO's mode and propagation, by number.
inline constexpr const char* kTransmissions[] = {"SSB", "CW", "FM"};
inline constexpr const char* kPropagations[] = {"TR", "AU", "MS", "ES", "F2", "EM", "AE"};

// A worked call as drawn (80 bytes), with where the station lies, which
// its further QSOs and its callbook entry need.
struct LogCallDraw {
  CallKey call;
  const Country* country;  // its code is the WAE code
  const char* name;        // "" for none
  Position pos;
  double km;  // from home
  Date datum;
  char loc[6];
  std::uint8_t loc_len;  // 0, 4 or 6
  char dok[3];
  std::uint8_t dok_len;  // 0 or 3
  std::uint8_t mode, prop;  // kTransmissions, kPropagations
  bool qsl;
  LogCall texts() const;
};

// A further QSO as drawn (24 bytes).
struct QsoDraw {
  CallKey call;
  Date datum;
  std::uint8_t mode, prop;  // kTransmissions, kPropagations
  FurtherQso texts() const;
};

struct CallbookEntry {
  std::string call, wae, loc, locneu, qrv2ms, qrv6;
};

struct CallbookDraw {
  CallKey call;
  Position pos;
  const Country* country;
  bool loc, locneu, qrv2ms, qrv6;  // which of these fields are filled in
  CallbookEntry texts() const;
};

struct Friend {
  std::string call, loc;
  std::vector<std::string> squares;  // 4-character squares worked
};

struct DemoStation {
  std::vector<LogCallDraw> calls;
  std::vector<QsoDraw> qsos;
  std::vector<CallbookDraw> callbook;
  std::vector<Friend> friends;
  std::vector<std::string> own_squares;
};

// size calls, size * 3 / 2 further QSOs, size * 10 callbook entries but at
// most demo_max_callbook (more when the log's calls and the friends need
// it), three friends.
DemoStation generate_station(int size, std::uint64_t seed);

}  // namespace veldora::app::demo
