// The demonstration station's records, generated in memory.
//
// A DemoStation holds every row the demonstration tables get, as the
// values of their fields (texts unpadded, dates as Date): the log's calls
// in the order of their first QSO, the further QSOs in date order (each
// later than its call's first QSO), the callbook in call order, the
// friends and the squares of every square file in ascending order. Calls
// are unique within the log, within the callbook, and never the demo call.
//
// The callbook holds ten times the log's calls, so its entries are kept as
// drawn (CallbookDraw, 40 bytes) and give their texts one at a time.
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
  std::vector<LogCall> calls;
  std::vector<FurtherQso> qsos;
  std::vector<CallbookDraw> callbook;
  std::vector<Friend> friends;
  std::vector<std::string> own_squares;
};

// size calls, size * 3 / 2 further QSOs, size * 10 callbook entries (more
// when the log's calls and the friends need it), three friends.
DemoStation generate_station(int size, std::uint64_t seed);

}  // namespace veldora::app::demo
