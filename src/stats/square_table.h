// The worked squares table (menu item SQUARE), and the square count the
// contest evaluation shares with it.
#pragma once

#include "state/context.h"
#include "stats/counts.h"

namespace veldora::stats {

void square_table(state::Context& cx);
void draw_square_table_screen(state::Context& cx);
// Prints the square table (F3 in the list); true.
bool print_square_table(state::Context& cx);

// The squares of STAT.DAT, counted in the order of LOC.STA, each counted
// locator shown at row, col inside a box drawn from top, left.
SquareCounts count_squares(state::Context& cx, int top, int left, int row, int col);
// The lines of the statistics' square counts into their table lines, each
// square shown at row, col while it is formatted; the number of lines.
int square_table_lines(state::Context& cx, int top, int left, int row, int col);

}  // namespace veldora::stats
