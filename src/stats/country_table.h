// The worked countries table (menu item WAE) and the clearing routine the
// square table and the contest evaluation share.
//
// The table is counted once per statistics file and shown again without
// counting until another table is counted; every country of the file has
// a row, and QSOs without a country are told apart.
#pragma once

#include "state/context.h"

namespace veldora::stats {

// Empties the table lines and the counts of both tables, with its notice.
void clear_tables(state::Context& cx);
void country_table(state::Context& cx);
void draw_country_table_screen(state::Context& cx);
// Prints the country table (F3 in the list); true.
bool print_country_table(state::Context& cx);

}  // namespace veldora::stats
