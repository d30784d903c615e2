// The read-only table browser.
//
// Shows the table of the current work area in its controlling order,
// passing its filter, as a grid in a window: one column per field headed by
// its name, a "═╤═" line under the headings, " │ " between columns, one row
// per record. Only the current cell is in the enhanced colour. The records
// that pass are listed once when the browse starts (nothing can change
// while it runs), so every movement is a step in that list.
#pragma once

#include "table/work_areas.h"
#include "ui/console.h"

namespace veldora::ui {

// Runs the browser until Enter or Esc; the current record is then where the
// browse left it. No table in the current area is a data error.
void browse(Console& con, table::WorkAreas& db, int top, int left, int bottom, int right);

}  // namespace veldora::ui
