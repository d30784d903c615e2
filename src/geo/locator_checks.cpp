#include "base/text.h"
#include "geo/locator_checks.h"

#include <string>

#include "base/cp437.h"
#include "geo/qrb.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/message.h"

namespace veldora::geo {

bool QRB_QTF(state::Context& cx, std::string_view F_LOC) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "QRB_QTF");
  if (blank(F_LOC)) return true;
  const int F_DIST = QRB(cx.station.locator, F_LOC);
  const int F_QTF = QTF(cx.station.locator, F_LOC);
  if (F_DIST >= 30000) {
    ui::C_MENU(con);
    return false;
  }
  ui::C_WIN1(con);
  con.box(17, 3, 21, 22, false);
  con.blank(18, 4, 20, 21);
  con.say(18, 5, cp437("QRB······"));
  con.say(20, 5, cp437("QTF······"));
  ui::C_WIN1B(con);
  con.say_number(18, 15, F_DIST, "#####");
  con.say_number(20, 16, F_QTF, "###");
  ui::C_MENU(con);
  return true;
}

void NEW_LOC(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "NEW_LOC");
  // A call that cannot name a file of the data directory has no square file.
  const std::optional<schema::TableDef> squares = schema::square_file(cx.station.call);
  if (!squares || !db.exists(squares->file) || blank(cx.record.locator)) return;
  db.select(2);
  schema::use_supplied(db, *squares, schema::square_file_fits);
  // The index compares as many characters as its key holds: a square file
  // keyed on the square finds every locator of a worked square.
  if (!db.seek(cx.record.locator)) {
    con.tone(600, 4);
    con.tone(0, 1);
    con.tone(600, 1);
    ui::MELDUNG(con, 1, "Would be a new square !!");
  }
  db.close();
  db.select(1);
}

}  // namespace veldora::geo
