/*
 * Prepares the callbook and runs its menu. Opening checks that the table exists and builds
 * whatever index is missing; the loop then repaints the whole screen on each pass, takes a choice
 * and hands control to entry, selection or browse, which return here. The choice is kept in the
 * shared context, so the next pass starts the menu on the item used last. A separate pair of
 * functions puts the callbook and the exchange file back at rest.
 */
#include "callbook/callbook_menu.h"

#include <string>
#include <vector>

#include "callbook/callbook_browse.h"
#include "callbook/callbook_entry.h"
#include "callbook/callbook_selection.h"
#include "schema/tables.h"
#include "table/at_rest.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/message.h"

namespace veldora::callbook {

std::vector<table::IndexFile> missing_indexes(table::WorkAreas& db) {
  std::vector<table::IndexFile> missing;
  for (const auto& ix : schema::kCallbook.indexes)
    if (!db.exists(ix.file)) missing.push_back(ix);
  return missing;
}

bool open_callbook(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "OPEN_CB");
  if (!db.exists(schema::kCallbook.file)) return false;
  ui::message(con, ui::MessageKind::notice, "please wait, building index-files, takes some minutes !");
  con.flush();  // seen while the indexes are built
  // With no index missing, the block is skipped and the table is not opened here at all.
  if (const auto missing = missing_indexes(db); !missing.empty()) {
    // One opening and one pass over the records serve both indexes.
    table::AtRestUse use(db, schema::kCallbook.file, schema::kCallbook.fields);
    db.use(schema::kCallbook.file);
    db.build_indexes(missing);
    use.end();
  }
  // The wait text is 55 characters long, so 55 blanks wipe it; a longer text needs more blanks
  // here.
  ui::message(con, ui::MessageKind::notice, std::string(55, ' '));
  return true;
}

void rest_if_in_use(table::WorkAreas& db, const std::string& file, const std::vector<table::FieldDef>& needed) {
  // A file that does not exist is passed over, so a directory without an exchange file is no
  // error.
  if (db.exists(file)) table::put_back_to_rest(db.fs(), file, needed);
}

void rest_callbook(table::WorkAreas& db) {
  rest_if_in_use(db, schema::kCallbook.file, schema::kCallbook.fields);
  rest_if_in_use(db, schema::kCallbookApp.file, schema::kCallbookApp.fields);
}

void callbook_menu(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "CB");
  if (!open_callbook(cx)) {
    ui::message(con, ui::MessageKind::wait_key, " callbook-database not found!");
    con.set_colors(cx.startup_colors);
    con.cls();
    return;
  }
  // Taken before the loop first clears the screen, so that Esc can give back what the caller had
  // shown.
  const ui::SavedScreen saved = con.save();
  for (;;) {
    con.cls();
    ui::paint_callbook_frame(con);
    ui::use_menu_colors(con);
    show_callbook_selection_panel(cx);
    ui::use_window_colors(con);
    con.say(23, 2, std::string(77, ' '));
    con.say(23, 2, " ESC = EXIT ");
    ui::Menu m(con);
    m.add(3, 3, " INPUT  ", " input/check/change a call ");
    m.add(3, 13, " SELECT ", " set filters and sort-mode ");
    m.add(3, 23, " OUTPUT ", " list selected calls ");
    cx.menus.second_level = m.run_quiet(cx.menus.second_level);
    con.say(23, 2, std::string(77, ' '));
    switch (cx.menus.second_level) {
      case 0:
        con.restore(saved);
        return;
      case 1: callbook_entry(cx); break;
      case 2: callbook_selection_menu(cx); break;
      case 3: browse_callbook(cx); break;
    }
  }
}

}  // namespace veldora::callbook
