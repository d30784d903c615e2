// What the next QSO form offers: the date, mode and propagation of the
// QSO entered last (today, SSB and TR at start).
#pragma once

#include <string>

#include "base/date.h"

namespace veldora::state {

struct NextQso {
  Date date;
  std::string mode = "SSB", prop = "TR";
};

}  // namespace veldora::state
