// The printed QSO list (menu item PRINT): the QSOs of the statistics file
// of one propagation, or all, at a minimum distance or more.
#pragma once

#include <string>
#include <vector>

#include "state/context.h"
#include "stats/stat_record.h"

namespace veldora::stats {

void qso_list(state::Context& cx);
// Prints the list of these records (margin 10 from then on).
void print_qso_list(state::Context& cx, const std::vector<StatFields>& selected);

}  // namespace veldora::stats
