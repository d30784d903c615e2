/*
 * Lists the further QSOs of the current call and carries out the steps offered while a worked call
 * is shown. The steps steer the caller through the keyboard buffer: Enter leads on to the change
 * form, Esc ends the wait for this call. The QSO table is opened in the lookup area just for a
 * listing or a save and closed straight after.
 */
#include "log/further_qsos.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "log/call_buffers.h"
#include "log/record_fields.h"
#include "log/square_check.h"
#include "schema/tables.h"
#include "state/work_area.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"
#include "ui/picklist.h"

namespace veldora::logbook {
namespace {

// The largest number of QSOs still shown; one more brings the message in place of the list.
constexpr int kMostListed = 100;

}  // namespace

std::string qso_line(Date datum, std::string_view mode, std::string_view prop) {
  char day[16] = "  .  .    ";
  if (!datum.empty()) std::snprintf(day, sizeof day, "%02d.%02d.%04d", datum.day(), datum.month(), datum.year());
  return std::string(day) + "  " + pad_or_cut(mode, 3) + "  " + pad_or_cut(prop, 2);
}

void list_further_qsos(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "CHECK_QSO");
  state::InArea qsos(db, state::lookup_area, schema::kQso.file);
  // The lookup compares the field's bytes, so the call must have its full ten characters, blanks
  // included.
  const std::string call = pad_or_cut(cx.record.call, 10);
  table::Table* t = qsos.table();
  // The call's QSOs in record order, the order of entry, found by the
  // table's own lookup of the call field's bytes; it stops at the call's
  // first QSO past the most listed, so a call with thousands of QSOs never
  // has more lines built than a list can show.
  std::vector<std::string> lines;
  // Counts undeleted QSOs only. At the 101st, n becomes 101 without a line being built, and the
  // next pass ends the loop; exactly 100 are still listed.
  int n = 0;
  if (t) {
    for (std::uint32_t r : t->records_with(t->field("CALL"), call)) {
      if (n > kMostListed) break;
      t->go_to(r);
      if (t->deleted()) continue;
      if (++n <= kMostListed) lines.push_back(qso_line(t->date("DATUM"), t->view("MODE"), t->view("PROP")));
    }
  }
  ui::use_window_colors(con);
  if (n == 0) {
    con.box(15, 43, 17, 63, false);
    con.blank(16, 44, 16, 62);
    con.say(16, 44, "  no further QSOs  ");
  } else if (n > kMostListed) {
    ui::message(con, ui::MessageKind::wait_key, "to many QSOs - error");
  } else {
    // Up to five QSOs fit the window without scrolling: three take rows 16 to 18, with the frame
    // on rows 15 and 19. From six on, the frame stays at its five-row size and the pick list shows
    // them.
    if (n <= 5) {
      con.box(15, 43, 16 + n, 63, false);
      con.blank(16, 44, 15 + n, 62);
      for (int k = 1; k <= n; ++k) con.say(15 + k, 44, lines[static_cast<std::size_t>(k - 1)]);
    } else {
      con.box(15, 43, 21, 63, false);
      con.blank(16, 44, 20, 62);
      ui::pick_list(con, 16, 44, 20, 62, lines);
    }
  }
  qsos.close();
  ui::use_menu_colors(con);
}

bool delete_call(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "LOESCHE_CA");
  if (ui::message(con, ui::MessageKind::ask_yn, "SURE TO DELETE THE CALL ")) {
    ui::message(con, ui::MessageKind::notice, "will delete the call, maybe it takes a minute !");
    con.flush();
    // delete_and_pack is given no table, so the log area must be the current one.
    db.select(state::log_area);
    db.delete_and_pack();
    ui::message(con, ui::MessageKind::wait_key, "Call is now deleted, press any key             ");
  }
  // Put after a refusal too, so either answer ends the key wait and moves on to the next call.
  con.stuff(key::Esc);
  return true;
}

bool change_call(state::Context& cx) {
  // The key wait returns on this Enter, and call_entry then opens the change form.
  cx.con.stuff(key::Enter);
  return true;
}

bool new_further_qso(state::Context& cx) {
  ui::Console& con = cx.con;
  // Without this, F3, F4 and F5 would still start their steps from inside the QSO form. F6 stays
  // bound, as the form's help line offers it.
  for (int k : {key::F3, key::F4, key::F5}) con.set_hot_key(k, {});
  con.cursor_on(true);
  qso_form(cx);
  con.stuff(key::Esc);
  return true;
}

void qso_form(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "EDIT_QSO");
  ui::use_window_colors(con);
  con.blank(23, 1, 23, 79);
  ui::message(con, ui::MessageKind::notice, "<F2> - SAVE    <F6> CHECK SQR    ESC - EXIT");
  run_qso_passes(cx, save_further_qso, [&](ui::Form& form) {
    fields_in_menu_colours(con);
    add_qso_fields(cx, form);
  });
}

bool save_further_qso(state::Context& cx) {
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(cx.con, "SCHREIBE_Q");
  // Nothing is appended unless the form commits.
  if (!ui::commit_form(cx.con)) return false;
  {
    state::InArea qsos(db, state::lookup_area, schema::kQso.file);
    if (table::Table* t = qsos.table()) append_qso(*t, cx.record);
    qsos.close();
  }
  cx.con.stuff(key::Esc);
  return true;
}

}  // namespace veldora::logbook
