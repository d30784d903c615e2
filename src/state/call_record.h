// The call record under work: one worked station as the log's screens,
// the statistics build and the imports hold it. Texts keep the stored text
// padded to the table's width; `qsl` is "Y" for a card received ("QSL" in
// the table) and "N" otherwise.
#pragma once

#include <string>

#include "base/date.h"

namespace veldora::state {

struct CallRecord {
  std::string call, wae, name, locator, dok, qsl;
  Date date;  // of the first QSO
  std::string mode = "SSB", prop = "TR";
  // True while the record is one of CALLS.DAT, current in area 1: a save
  // changes it there. A new call is appended by its first save.
  bool on_file = false;
};

}  // namespace veldora::state
