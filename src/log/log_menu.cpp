#include "log/log_menu.h"

#include <filesystem>
#include <system_error>

#include "geo/loc_calc.h"
#include "log/display.h"
#include "log/selection.h"
#include "log/selection_state.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/work_areas.h"
#include "ui/error_screen.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/message.h"

namespace veldora::logbook {

bool open_log_tables(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "OPEN_VHF");
  if (!db.exists(schema::kPrefixIndex.file)) {
    db.use(schema::kPrefix.file);
    db.build_index(schema::kPrefixIndex.key, schema::kPrefixIndex.file);
    db.close();
  }
  if (!db.exists(schema::kCalls.file) || !db.exists(schema::kQso.file)) return false;
  // A table of other fields is refused here, naming what it lacks, before
  // an index is built on a field it may not have.
  schema::require_table_file(db, schema::kCalls);
  schema::require_table_file(db, schema::kQso);
  // Missing indexes are built in this order, together in one pass.
  std::vector<table::IndexFile> missing;
  for (const table::IndexFile* ix :
       {&schema::kWaeIndex, &schema::kCallIndex, &schema::kLocIndex, &schema::kDatumIndex, &schema::kDokIndex})
    if (!db.exists(ix->file)) missing.push_back(*ix);
  if (missing.empty()) {
    // The count alone: the header holds it.
    cx.log_selection.calls = db.record_count(schema::kCalls.file);
    return true;
  }
  db.use(schema::kCalls.file);
  cx.log_selection.calls = db.reccount();
  // The message once for each index to be built, as when they were built
  // one after the other.
  for (std::size_t i = 0; i < missing.size(); ++i) {
    ui::message(con, ui::MessageKind::notice, "PLEASE WAIT, building indexfiles");
    con.flush();  // the message must be seen while the indexes are built
  }
  db.build_indexes(missing);
  db.close_all();
  return true;
}

void count_selection(state::Context& cx) {
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(cx.con, "COUNT");
  if (no_test(cx.log_selection.test)) {
    // Every record passes: the header's count is the answer.
    cx.log_selection.calls = db.record_count(schema::kCalls.file);
    db.close_all();
    return;
  }
  db.use(schema::kCalls.file);
  if (table::Table* t = db.table()) db.set_filter(compile_test(cx.log_selection.test, *t, db.site));
  cx.log_selection.calls = db.count();
  db.close_all();
}

namespace {

// What standard error is told after "call database not found!": which
// table is missing where, and how to make an empty log.
std::string missing_log_tables(table::WorkAreas& db) {
  std::vector<std::string> missing;
  for (const std::string& f : {schema::kCalls.file, schema::kQso.file})
    if (!db.exists(f)) missing.push_back(f);
  // The data directory: where the work areas find the log's files.
  std::string dir = table::dir_of(db.fs().resolve(schema::kCalls.file));
  if (dir == ".") {
    std::error_code ec;
    dir = std::filesystem::current_path(ec).string();
    if (ec) dir = ".";
  }
  std::string s = "call database not found: ";
  s += missing.size() == 2 ? missing[0] + " and " + missing[1] + " are" : (missing.empty() ? "" : missing[0]) + " is";
  return s + " missing in " + dir + "; `veldora init " + dir + "` creates an empty log";
}

}  // namespace

void log_menu(state::Context& cx, const LogSteps& steps) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "VHF_PROC");
  if (!open_log_tables(cx)) {
    ui::message(con, ui::MessageKind::wait_key, "call database not found!");
    con.set_colors(cx.startup_colors);
    con.cls();
    throw ui::ProgramEnd{1, missing_log_tables(*cx.db)};
  }
  const ui::SavedScreen saved = con.save();
  for (;;) {
    ui::paint_log_frame(con);
    show_selection_panel(cx);
    ui::use_window_colors(con);
    con.blank(23, 2, 23, 76);
    con.say(23, 2, " <ESC> = EXIT ");
    ui::Menu m(con);
    m.add(3, 3, " INPUT ", " Input/Change calls");
    m.add(3, 12, " SELECT ", " Define selection");
    m.add(3, 22, " OUTPUT ", " output selected calls");
    m.add(3, 32, " COUNT ", " count all/selected calls");
    m.add(3, 41, " LOCATOR ", " calculates a locator ");
    m.add(3, 52, " UPDATE  ", " updates Locators from the Callbook ");
    cx.menus.second_level = m.run_quiet(cx.menus.second_level);
    con.blank(23, 2, 23, 76);
    switch (cx.menus.second_level) {
      case 0:
        con.restore(saved);
        return;
      case 1:
        if (steps.call_entry) steps.call_entry(cx);
        break;
      case 2: selection_menu(cx); break;
      case 3: browse_log(cx); break;
      case 4: count_selection(cx); break;
      case 5: geo::locator_calculator(cx); break;
      case 6:
        if (steps.update_locators_from_callbook) steps.update_locators_from_callbook(cx);
        break;
    }
  }
}

}  // namespace veldora::logbook
