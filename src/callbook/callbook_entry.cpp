#include "base/text.h"
#include "callbook/callbook_entry.h"

#include <optional>
#include <string>

#include "base/cp437.h"
#include "callbook/callbook_record.h"
#include "geo/qrb.h"
#include "geo/locator.h"
#include "schema/tables.h"
#include "schema/value_rules.h"
#include "table/at_rest.h"
#include "table/work_files.h"
#include "state/work_area.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/form_steps.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"
#include "ui/picture.h"

namespace veldora::callbook {

namespace {

// The table open in the selected work area, which the step has just opened.
table::Table& opened(table::WorkAreas& db, const std::string& file) {
  table::Table* t = db.table();
  if (!t) table::raise(db.site, ErrorClass::data, "database required", file);
  return *t;
}

bool y_or_blank(const ui::FieldValue& v) {
  const auto& s = std::get<std::string>(v);
  return s.substr(0, 1) == "Y" || s.substr(0, 1) == " ";
}

}  // namespace

void draw_callbook_entry_screen(ui::Console& con) {
  ui::paint_main_frame(con);
  con.say(5, 5, cp437("Call···········"));
  ui::use_window_colors(con);
  con.box(6, 3, 12, 76, false);
  con.blank(7, 4, 11, 75);
  con.say(7, 5, cp437("WAE············"));
  con.say(9, 5, cp437("EU-locator·····"));
  con.say(11, 5, cp437("WW-locator·····"));
  con.say(7, 45, cp437("QRV 2 m MS·····"));
  con.say(9, 45, cp437("QRV 6 m········"));
  ui::use_menu_colors(con);
}

bool ask_call_and_tell_if_worked(state::Context& cx, CallbookRecord& r) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "CB_CHECK_C");
  r.call = std::string(10, ' ');
  do {
    ui::Form f(con);
    f.add(5, 20, r.call, "!!!!!!!!!!", {}, "M_CALL");
    if (f.read() == key::Esc) return false;
    // Blanks typed before the call would make it another call.
    if (const std::string call = schema::typed_call(r.call); call != r.call) {
      r.call = call;
      con.say_enhanced(5, 20, r.call);
    }
  } while (trimmed(r.call).size() < 3);
  if (db.exists(schema::kCalls.file) && db.exists(schema::kCallIndex.file)) {
    db.use(schema::kCalls.file, {schema::kCallIndex});
    if (db.seek(r.call)) {
      con.tone(800, 6);
      con.say(5, 32, "already worked !");
    }
    db.close_all();
  }
  return true;
}

bool find_callbook_entry(state::Context& cx, const CallbookRecord& r) { return cx.db->seek(r.call); }

void show_callbook_record(state::Context& cx, const CallbookRecord& r) {
  ui::Console& con = cx.con;
  ui::use_window_block_colors(con);
  con.say(7, 20, r.wae);
  con.say(9, 20, r.locator);
  con.say(11, 20, r.ww_locator);
  con.say(7, 60, r.qrv_2m_ms);
  con.say(9, 60, r.qrv_6m);
  if (r.ww_locator != std::string(6, ' ')) {
    ui::use_window_colors(con);
    con.box(14, 3, 16, 76, false);
    con.blank(15, 4, 15, 75);
    con.say(15, 5, cp437("QRB············"));
    con.say(15, 45, cp437("QTF············"));
    ui::use_window_block_colors(con);
    con.say(15, 20, ui::format_number(geo::qrb(cx.station.locator, r.ww_locator), 10, 0));
    con.say(15, 60, ui::format_number(geo::qtf(cx.station.locator, r.ww_locator), 10, 0));
  }
  ui::use_menu_colors(con);
  con.say(23, 48, std::string(28, ' '));
}

bool save_callbook_record(state::Context& cx, const CallbookRecord& r) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "CB_SCHREIB");
  // The field under the cursor counts as typed, and nothing is written
  // while a field fails its test (the cursor is sent there).
  if (!ui::commit_form(con)) return false;
  db.select(state::log_area);
  table::Table& book = opened(db, schema::kCallbook.file);
  // One write for the entry, so that a failing disk leaves it whole or not at all.
  if (r.on_file) store_entry(book, r);
  else append_entry(book, r);
  // Reached only when CALLBOOK.DAT holds the entry: a write that failed
  // has thrown, and the exchange file gets nothing.
  const std::string& app_file = schema::kCallbookApp.file;
  if (db.exists(app_file)) {
    // The exchange file is kept at rest like the callbook; one left in use
    // (3) by a program that was stopped is taken like one at rest (0). A
    // first byte of any other kind is the file's own and stays.
    std::optional<table::AtRestUse> app;
    if (const auto b = table::first_byte(app_file, db.fs()); b && (*b == 0 || *b == 3)) app.emplace(db, app_file, schema::kCallbookApp.fields);
    state::InArea exchange(db, state::lookup_area, app_file);
    append_entry(opened(db, app_file), r);
    if (app) app->end();
    exchange.close();
  }
  con.stuff(key::Esc);
  return true;
}

void callbook_form(state::Context& cx, CallbookRecord& r) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "CB_EDIT_SA");
  ui::use_window_colors(con);
  con.say(23, 48, "F2 - SAVE           ESC - Exit");
  const ui::BoundKey save(con, key::F2, [&cx, &r] { save_callbook_record(cx, r); });
  ui::run_passes(con, [&r](ui::Form& f) {
    f.add(7, 20, r.wae, "!!!", [](const ui::FieldValue& v) { return std::get<std::string>(v).substr(0, 3) != "   "; },
          "M_WAE");
    f.add(9, 20, r.locator, "!!99X", {}, "M_LOC");
    f.add(
        11, 20, r.ww_locator, "!!99!!",
        [](const ui::FieldValue& v) { return geo::valid_locator_or_blank(std::get<std::string>(v)); }, "M_LOCNEU");
    f.add(7, 60, r.qrv_2m_ms, "!", y_or_blank, "M_QRV2MS");
    f.add(9, 60, r.qrv_6m, "!", y_or_blank, "M_QRV6");
  });
  con.blank(23, 48, 23, 76);
}

void callbook_entry(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "CB_EINGABE");
  const ui::SavedScreen saved = con.save();
  CallbookRecord r;
  for (;;) {
    draw_callbook_entry_screen(con);
    if (!ask_call_and_tell_if_worked(cx, r)) break;
    table::AtRestUse use(db, schema::kCallbook.file, schema::kCallbook.fields);
    db.select(state::log_area);
    db.use(schema::kCallbook.file, schema::kCallbook.indexes);
    const table::Table& book = opened(db, schema::kCallbook.file);
    r.on_file = find_callbook_entry(cx, r);
    if (r.on_file) {
      load_callbook_record(book, r);
      show_callbook_record(cx, r);
      if (!ui::message(con, ui::MessageKind::ask_yn, "call exists, change ? ")) {
        use.end();
        continue;
      }
    } else {
      clear_callbook_record(r);
      show_callbook_record(cx, r);
    }
    callbook_form(cx, r);
    use.end();
  }
  con.restore(saved);
}

}  // namespace veldora::callbook
