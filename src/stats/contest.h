// The DX contest of the VHF-DX group VORNAST (menu item KON-STAT): QSO
// points (calls at 500 km or more, from the contest file), worked squares,
// their product, and the printed contest log.
#pragma once

#include <string>
#include <vector>

#include "state/context.h"
#include "stats/stat_record.h"

namespace veldora::stats {

void contest_evaluation(state::Context& cx);
// Prints the contest log of STAT_KON.DAT after its question.
void print_contest_log(state::Context& cx);
// Prints the contest log of these records (margin 10 from then on).
void send_contest_log(state::Context& cx, const std::vector<StatRecord>& records);

// Rows 10-16 of the result box from column 3, with the three figures;
// `fit`: the box widened where a figure needs more digits than its place.
std::vector<std::string> contest_result(int qso_points, int squares, bool fit = false);

}  // namespace veldora::stats
