/*
 * Opens the calls in the chosen order, narrows them to the active test, and hands them to the
 * browser over a cleared screen before restoring what was there.
 */
#include "log/display.h"

#include "schema/tables.h"
#include "log/selection_state.h"
#include "table/work_areas.h"
#include "ui/browse.h"

namespace veldora::logbook {

void browse_log(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "ANZEIGEN");
  ui::SavedScreen saved = con.save();
  const SortMode mode = sort_mode(cx.log_selection.sort);
  db.use(schema::kCalls.file, sort_indexes(mode));
  // Set before the go_top below, so that positioning already respects the filter.
  if (table::Table* t = db.table()) db.set_filter(compile_test(cx.log_selection.test, *t, db.site));
  // With neither order nor test the operator wants the newest call first.
  if (mode == SortMode::NONE && no_test(cx.log_selection.test)) db.go_bottom();
  else db.go_top();
  con.cls();
  ui::browse(con, db, 0, 3, 24, 76);
  con.restore(saved);
  db.close_all();
}

}  // namespace veldora::logbook
