/*
 * Draws the record screen, fills or clears the buffers in cx.record, shows them, and runs the
 * forms that edit and save them. The forms work on whatever the buffers hold, so these must be
 * loaded or cleared first. The flag cx.record.on_file links the steps: it decides where the QSL
 * flag comes from and whether a save appends or changes a record.
 */
#include "log/record_screen.h"

#include <string>

#include "base/cp437.h"
#include "geo/qrb.h"
#include "log/call_buffers.h"
#include "log/record_fields.h"
#include "log/square_check.h"
#include "state/work_area.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"

namespace veldora::logbook {
void draw_record_screen(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::use_menu_colors(con);
  con.cls();
  ui::paint_main_frame(con);
  ui::use_menu_colors(con);
  con.say(4, 5, cp437("Call···········"));
  ui::use_window_colors(con);
  con.box(5, 3, 15, 37, false);
  // The blanked area lies one cell inside the box on each side, so the frame just drawn survives.
  con.blank(6, 4, 14, 36);
  // Each label is 15 characters long: from column 5 it ends at 19 and its field starts at 20. The
  // right box does the same from 45 to 60.
  con.say(6, 5, cp437("WAE············"));
  con.say(8, 5, cp437("Name···········"));
  con.say(10, 5, cp437("Locator········"));
  con.say(12, 5, cp437("QSL-Card·(Y/N)·"));
  con.say(14, 5, cp437("Award-Info·····"));
  con.box(5, 43, 13, 76, false);
  con.blank(6, 44, 12, 75);
  con.say(6, 45, cp437("Date···········"));
  con.say(8, 45, cp437("Mode···········"));
  con.say(10, 45, cp437("Propagation····"));
  con.say(12, 45, "(TR AU MS ES F2 EM AE)");
  ui::use_menu_colors(con);
}

void load_call_record(state::Context& cx) {
  // With no table in area 1 the buffers keep what they held.
  if (const table::Table* t = cx.db->table(1)) load_call(*t, cx.record);
}

// Resets only the call's own buffers; date, mode, propagation and on_file stay as they are. The
// QSL flag starts at N because its field accepts only Y or N, so a blank would block the save.
void clear_call_record(state::Context& cx) {
  cx.record.call = pad_or_cut(cx.record.call, 10);
  cx.record.wae = "    ";
  cx.record.name = std::string(14, ' ');
  cx.record.locator = "      ";
  cx.record.dok = "      ";
  cx.record.qsl = "N";
}

void show_call_record(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "ZEIGE_SATZ");
  ui::use_window_block_colors(con);
  con.say(6, 20, pad_or_cut(cx.record.wae, 4));
  con.say(6, 60, cx.record.date.dmy());
  con.say(8, 20, pad_or_cut(cx.record.name, 14));
  con.say(10, 20, pad_or_cut(cx.record.locator, 6));
  con.say(8, 60, pad_or_cut(cx.record.mode, 3));
  con.say(10, 60, pad_or_cut(cx.record.prop, 2));
  con.say(14, 20, pad_or_cut(cx.record.dok, 6));
  // A new call has no current record: its flag is N.
  const table::Table* t = cx.db->table(1);
  // Showing the record also sets the QSL buffer, replacing any flag not yet saved. It reads the
  // table's current record, so area 1 must already stand on this call when on_file is set.
  cx.record.qsl = cx.record.on_file && t && t->view("QSL") == "QSL" ? "Y" : "N";
  con.say(12, 20, cx.record.qsl);
  if (!blank(cx.record.locator)) {
    ui::use_window_colors(con);
    con.box(17, 3, 21, 22, false);
    con.blank(18, 4, 20, 21);
    con.say(18, 5, cp437("QRB······"));
    con.say(20, 5, cp437("QTF······"));
    // For a locator equal to the station's own, the box appears with its labels but without
    // figures.
    if (cx.record.locator != cx.station.locator) {
      ui::use_window_block_colors(con);
      con.say_number(18, 15, geo::qrb(cx.station.locator, cx.record.locator), "9999");
      con.say_number(20, 16, geo::qtf(cx.station.locator, cx.record.locator), "999");
    }
  }
  ui::use_menu_colors(con);
}

void new_call_form(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "EDIT_SATZ");
  ui::use_window_block_colors(con);
  ui::message(con, ui::MessageKind::notice, " <F2> - SAVE    <F6> CHECK SQR      ESC - EXIT");
  run_qso_passes(cx, save_call_record, [&](ui::Form& form) {
    fields_in_menu_colours(con);
    add_call_fields(cx, form);
    add_qso_fields(cx, form);
  });
}

void change_call_form(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "CHANGE_SAT");
  ui::use_window_colors(con);
  con.blank(23, 1, 23, 79);
  ui::message(con, ui::MessageKind::notice, "<F2> - SAVE    ESC - EXIT");
  BoundStep save(cx, key::F2, save_call_record);
  // Only the call's fields are added and only F2 is bound here, so the QSO's date, mode and
  // propagation cannot be edited in this form.
  ui::run_passes(con, [&](ui::Form& form) {
    fields_in_menu_colours(con);
    add_call_fields(cx, form);
  });
  ui::use_menu_colors(con);
}

bool save_call_record(state::Context& cx) {
  ui::Proc proc(cx.con, "SCHREIBE_S");
  // The form is committed before an area is selected or a record touched, so a failing field
  // leaves the table unchanged. Under F2 the false has no further effect, since BoundStep ignores
  // the step's result.
  if (!ui::commit_form(cx.con)) return false;
  table::WorkAreas& db = *cx.db;
  db.select(state::log_area);
  table::Table* t = db.table();
  if (!t) return false;
  // For a new call the first F2 appends and sets on_file; a second F2 then takes the other branch
  // and changes that record instead of adding a duplicate.
  if (!cx.record.on_file) {
    append_call(*t, cx.record);
    cx.record.on_file = true;  // the record exists now: saving again changes it
  } else {
    store_call(*t, cx.record);
  }
  // The Esc is queued for the form to read once this step has returned; without it the form would
  // stay open after the save.
  cx.con.stuff(key::Esc);
  return true;
}

}  // namespace veldora::logbook
