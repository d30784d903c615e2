#include "callbook/callbook_browse.h"

#include <string>

#include "callbook/callbook_selection.h"
#include "state/condition.h"
#include "schema/tables.h"
#include "table/at_rest.h"
#include "table/work_areas.h"
#include "ui/browse.h"
#include "ui/frame.h"

namespace veldora::callbook {

void browse_callbook(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "CB_ANZEIGE");
  const ui::SavedScreen saved = con.save();
  table::AtRestUse use(db, schema::kCallbook.file, schema::kCallbook.fields);
  db.use(schema::kCallbook.file, browse_indexes(cx.callbook_selection.index));
  // Positioned once the filter is in force, below.
  if (table::Table* t = db.table()) db.set_filter(state::compile_test(cx.callbook_selection.filter, *t, db.site));
  con.say(23, 2, "please wait, searching for the calls");
  ui::paint_callbook_frame(con);
  ui::use_error_colors(con);
  con.say(23, 2, " please wait, searching for the calls ");
  con.flush();
  ui::use_parameter_colors(con);
  // In call order the first call a CALL filter lets pass is found through
  // the index at once; otherwise the records are tried from the first.
  const std::string_view value = std::string_view(cx.callbook_selection.filter_value).substr(0, cx.callbook_selection.filter_value.find_last_not_of(' ') + 1);
  if (cx.callbook_selection.index == schema::kCallbookCallIndex.file && cx.callbook_selection.filter_kind == static_cast<int>(FilterKind::CALL) &&
      !state::no_test(cx.callbook_selection.filter) && !value.empty())
    db.seek(value);
  else
    db.go_top();
  con.say(23, 2, " usable keys:   PgUp    PgDwn     Crsr up     Crsr dwn     ESC ");
  ui::use_menu_colors(con);
  ui::browse(con, db, 3, 3, 21, 76);
  con.restore(saved);
  db.close_all();
  use.end();
  con.say(23, 2, std::string(63, ' '));
}

}  // namespace veldora::callbook
