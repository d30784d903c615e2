#include "log/call_entry.h"

#include "geo/locator_checks.h"
#include "log/further_qsos.h"
#include "log/new_call.h"
#include "log/record_fields.h"
#include "log/record_screen.h"
#include "log/square_check.h"
#include "schema/tables.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"

namespace veldora::logbook {
namespace {

// The key wait of a worked call; true when it ended with another key than Esc.
bool worked_call_keys(state::Context& cx) {
  BoundStep del(cx, key::F3, LOESCHE_CA);
  BoundStep change(cx, key::F4, CHANGE_CAL);
  BoundStep qso(cx, key::F5, NEW_QSO);
  BoundStep squares(cx, key::F6, CHECK_USAG);
  return ui::MELDUNG(cx.con, 1, kWorkedCallKeys);
}

}  // namespace

int LESE_KEY(state::Context& cx) {
  state::Globals& G = cx.G;
  ui::Proc proc(cx.con, "LESE_KEY");
  G.M_CALL = std::string(10, ' ');
  for (;;) {
    ui::C_MENU(cx.con);
    ui::Form form(cx.con);
    form.add(4, 20, G.M_CALL, std::string(10, '!'), {}, "M_CALL");
    if (form.read() == key::Esc) return 27;
    if (trimmed(G.M_CALL).size() >= 3) break;
  }
  return cx.db->seek(G.M_CALL) ? 1 : 0;
}

void EINGABE(state::Context& cx) {
  state::Globals& G = cx.G;
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "EINGABE");
  const ui::SavedScreen saved = con.save();
  for (;;) {
    ZEIGE_MASK(cx);
    db.select(1);
    db.use(schema::kCalls.file, schema::kCalls.indexes);
    db.go_top();
    G.SATZ_OK = LESE_KEY(cx);
    if (G.SATZ_OK == 27) {
      db.close_all();
      con.restore(saved);
      return;
    }
    if (G.SATZ_OK == 1) {
      LESE_SATZ(cx);
      ZEIGE_SATZ(cx);
      geo::NEW_LOC(cx);
      CHECK_QSO(cx);
      if (worked_call_keys(cx)) CHANGE_SAT(cx);
    } else {
      LOESCHE_SA(cx);
      CALLBOOK(cx);
      ZEIGE_SATZ(cx);
      geo::NEW_LOC(cx);
      EDIT_SATZ(cx);
    }
    db.close_all();
  }
}

}  // namespace veldora::logbook
