// The items last chosen in the menus, so that a menu shown again starts on
// the item used last. The second-level menus (log, statistics, callbook)
// share one position, and so do the selection menus of the log and the
// callbook and their sort-mode menus.
#pragma once

namespace veldora::state {

struct MenuMemory {
  int main = 1;
  int second_level = 1;
  int selection = 1;  // SORT MODE or CONDITION / FILTER
  int sort = 1;       // the sort-mode menu
};

}  // namespace veldora::state
