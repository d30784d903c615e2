// The own station: call sign and locator. The call names the own square
// file and heads the contest log; the locator is the origin of every
// distance and bearing. Six blanks stand for "not known".
#pragma once

#include <string>

namespace veldora::state {

struct Station {
  std::string call = "      ";
  std::string locator = "      ";
};

}  // namespace veldora::state
