#include "base/text.h"
#include "geo/locator_checks.h"

#include <string>

#include "base/cp437.h"
#include "geo/qrb.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "state/work_area.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/message.h"

namespace veldora::geo {

bool show_qrb_qtf(state::Context& cx, std::string_view loc) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "QRB_QTF");
  if (blank(loc)) return true;
  const int distance = qrb(cx.station.locator, loc);
  const int bearing = qtf(cx.station.locator, loc);
  if (distance >= 30000) {
    ui::use_menu_colors(con);
    return false;
  }
  ui::use_window_colors(con);
  con.box(17, 3, 21, 22, false);
  con.blank(18, 4, 20, 21);
  con.say(18, 5, cp437("QRB······"));
  con.say(20, 5, cp437("QTF······"));
  ui::use_window_block_colors(con);
  con.say_number(18, 15, distance, "#####");
  con.say_number(20, 16, bearing, "###");
  ui::use_menu_colors(con);
  return true;
}

void new_square_alert(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "NEW_LOC");
  // A call that cannot name a file of the data directory has no square file.
  const std::optional<schema::TableDef> squares = schema::square_file(cx.station.call);
  if (!squares || !db.exists(squares->file) || blank(cx.record.locator)) return;
  state::InArea lookup(db, state::lookup_area);
  schema::use_supplied(db, *squares, schema::square_file_fits);
  // The index compares as many characters as its key holds: a square file
  // keyed on the square finds every locator of a worked square.
  if (!db.seek(cx.record.locator)) {
    con.tone(600, 4);
    con.tone(0, 1);
    con.tone(600, 1);
    ui::message(con, ui::MessageKind::wait_key, "Would be a new square !!");
  }
  lookup.close();
}

}  // namespace veldora::geo
