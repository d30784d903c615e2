#include "log/further_qsos.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "log/call_buffers.h"
#include "log/record_fields.h"
#include "log/square_check.h"
#include "schema/tables.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"
#include "ui/picklist.h"

namespace veldora::logbook {
namespace {

constexpr int kMostListed = 100;

}  // namespace

std::string qso_line(Date datum, std::string_view mode, std::string_view prop) {
  char day[16] = "  .  .    ";
  if (!datum.empty()) std::snprintf(day, sizeof day, "%02d.%02d.%04d", datum.day(), datum.month(), datum.year());
  return std::string(day) + "  " + fit(mode, 3) + "  " + fit(prop, 2);
}

void CHECK_QSO(state::Context& cx) {
  state::Globals& G = cx.G;
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "CHECK_QSO");
  db.select(2);
  db.use(schema::kQso.file);
  const std::string call = fit(G.M_CALL, 10);
  table::Table* t = db.table();
  // The call's QSOs in record order, the order of entry, found by the
  // table's own lookup of the call field's bytes; it stops at the call's
  // first QSO past the most listed, so a call with thousands of QSOs never
  // has more lines built than a list can show.
  std::vector<std::string> lines;
  int n = 0;
  if (t) {
    for (std::uint32_t r : t->records_with(t->field("CALL"), call)) {
      if (n > kMostListed) break;
      t->go_to(r);
      if (t->deleted()) continue;
      if (++n <= kMostListed) lines.push_back(qso_line(t->date("DATUM"), t->view("MODE"), t->view("PROP")));
    }
  }
  ui::C_WIN1(con);
  if (n == 0) {
    con.box(15, 43, 17, 63, false);
    con.blank(16, 44, 16, 62);
    con.say(16, 44, "  no further QSOs  ");
  } else if (n > kMostListed) {
    ui::MELDUNG(con, 1, "to many QSOs - error");
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) G.L_QSO[i] = lines[i];
    if (n <= 5) {
      con.box(15, 43, 16 + n, 63, false);
      con.blank(16, 44, 15 + n, 62);
      for (int k = 1; k <= n; ++k) con.say(15 + k, 44, lines[static_cast<std::size_t>(k - 1)]);
    } else {
      con.box(15, 43, 21, 63, false);
      con.blank(16, 44, 20, 62);
      G.WAHL = ui::pick_list(con, 16, 44, 20, 62, lines);
    }
  }
  db.close();
  db.select(1);
  ui::C_MENU(con);
}

bool LOESCHE_CA(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "LOESCHE_CA");
  if (ui::MELDUNG(con, 3, "SURE TO DELETE THE CALL ")) {
    ui::MELDUNG(con, 0, "will delete the call, maybe it takes a minute !");
    con.flush();
    db.select(1);
    db.delete_and_pack();
    ui::MELDUNG(con, 1, "Call is now deleted, press any key             ");
  }
  con.stuff(key::Esc);
  return true;
}

bool CHANGE_CAL(state::Context& cx) {
  cx.con.stuff(key::Enter);
  return true;
}

bool NEW_QSO(state::Context& cx) {
  ui::Console& con = cx.con;
  for (int k : {key::F3, key::F4, key::F5}) con.set_hot_key(k, {});
  con.cursor_on(true);
  EDIT_QSO(cx);
  con.stuff(key::Esc);
  return true;
}

void EDIT_QSO(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "EDIT_QSO");
  ui::C_WIN1(con);
  con.blank(23, 1, 23, 79);
  ui::MELDUNG(con, 0, "<F2> - SAVE    <F6> CHECK SQR    ESC - EXIT");
  run_qso_passes(cx, SCHREIBE_Q, [&](ui::Form& form) {
    fields_in_menu_colours(con);
    add_qso_fields(cx, form);
  });
}

bool SCHREIBE_Q(state::Context& cx) {
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(cx.con, "SCHREIBE_Q");
  if (!ui::commit_form(cx.con)) return false;
  db.select(2);
  db.use(schema::kQso.file);
  if (table::Table* t = db.table()) append_qso(*t, cx.G);
  db.close();
  db.select(1);
  cx.con.stuff(key::Esc);
  return true;
}

}  // namespace veldora::logbook
