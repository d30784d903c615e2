// The log's selection as the operator chose it; it survives leaving and
// entering the log again.
#pragma once

#include <string>

#include "base/date.h"

namespace veldora::state {

struct LogSelection {
  // The sort mode's name ("NONE", "CALL", "DATE", "LOCATOR", "AWARD-INFO";
  // the start value " " counts as NONE).
  std::string sort = " ";
  // The active test as a condition text over the call record's fields,
  // blank when none (log/selection_state.h).
  std::string test = " ";
  // The condition last confirmed: its kind as the condition menu numbers
  // it, and its value as typed (a text, or a date for the date kinds).
  int condition = 1;
  std::string condition_text;
  Date condition_date;
  // The number of call records that pass the test, as last counted.
  double calls = 0;
};

}  // namespace veldora::state
