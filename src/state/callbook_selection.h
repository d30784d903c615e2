// The callbook's selection as the operator chose it; it survives leaving
// and entering the callbook again.
#pragma once

#include <string>

namespace veldora::state {

struct CallbookSelection {
  // The index file of the browse (" ", "CALL.VHF", "LOC.VHF").
  std::string index = " ";
  // The filter as a condition text, blank for none.
  std::string filter = " ";
  // The filter kind last confirmed, as the filter menu numbers it, and its
  // value as typed.
  int filter_kind = 1;
  std::string filter_value;
};

}  // namespace veldora::state
