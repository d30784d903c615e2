#include "log/locator_update.h"

#include <string>

#include "log/new_call.h"
#include "log/record_fields.h"
#include "schema/tables.h"
#include "table/at_rest.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/message.h"
#include "ui/picture.h"

namespace veldora::logbook {

namespace {

// How many records go by between two progress lines on the terminal.
constexpr std::uint32_t kShowEvery = 2048;

}  // namespace

bool completes(std::string& loc, std::string_view locneu) {
  const std::string_view mine = trimmed(loc), book = trimmed(locneu);
  if ((mine.size() == 4 && book.size() == 6 && book.substr(0, 4) == mine) || (mine.empty() && !book.empty())) {
    loc = fit(locneu, loc.size());
    return true;
  }
  return false;
}

void UPDATE(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "UPDATE");
  const ui::SavedScreen saved = con.save();
  ui::VHF_MASKE(con);
  if (!db.exists(schema::kCallbook.file)) {
    ui::MELDUNG(con, 1, " callbook-database not found!");
    con.restore(saved);
    return;
  }
  if (!ui::MELDUNG(con, 3, "Ready for update ?")) {
    con.restore(saved);
    return;
  }
  db.select(1);
  db.use(schema::kCalls.file);
  db.select(2);
  table::AtRestUse use(db, schema::kCallbook.file, schema::kCallbook.fields);
  use_callbook_by_call(cx);
  table::Table* log = db.table(1);
  table::Table* book = db.table(2);
  if (!log || !book) table::raise(db.site, ErrorClass::data, "database required");
  const int call = log->field("CALL"), loc = log->field("LOC"), locneu = book->field("LOCNEU");
  int UPDATED = 0;
  for (log->go_to(1); !log->eof(); log->skip(1)) {
    cx.record.locator = log->raw(loc);
    cx.record.call = log->raw(call);
    if (log->recno() % kShowEvery == 1) {
      ui::MELDUNG(con, 0, cx.record.call + " - " + cx.record.locator);
      con.flush();
    }
    if (!book->seek(cx.record.call)) continue;
    if (!completes(cx.record.locator, book->raw(locneu))) continue;
    ++UPDATED;
    log->replace("LOC", cx.record.locator);
  }
  use.end();
  ui::MELDUNG(con, 0, "Building new indexfile");
  con.flush();
  db.select(1);
  db.build_index(schema::kLocIndex.key, schema::kLocIndex.file);
  db.close_all();
  const std::string RESULT = "EXTENDED LOCATORS : " + ui::format_number(UPDATED, "9999");
  ui::MELDUNG(con, 1, RESULT);
  con.restore(saved);
}

}  // namespace veldora::logbook
