/*
 * Walks the call table in one work area and seeks each call in the callbook opened in a second
 * one. Locators that completes() changes are written back at once, while cx.record serves as the
 * buffer for the current call and locator. The callbook must be prepared before it is opened, and
 * the LOC index is built only after the last write, so it sees the final values.
 */
#include "log/locator_update.h"

#include <string>

#include "log/new_call.h"
#include "log/record_fields.h"
#include "schema/tables.h"
#include "table/at_rest.h"
#include "state/work_area.h"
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
  // Blanks are ignored here: "JO31  " with "JO31LK" gives "JO31LK", while "JO31" with "JO32AA"
  // stays, since the squares differ. A blank log locator takes any non-blank LOCNEU, and a full
  // one is never overwritten.
  if ((mine.size() == 4 && book.size() == 6 && book.substr(0, 4) == mine) || (mine.empty() && !book.empty())) {
    // The old length is the target width, so loc must arrive at its full field width, blanks
    // included.
    loc = pad_or_cut(locneu, loc.size());
    return true;
  }
  return false;
}

void update_locators_from_callbook(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "UPDATE");
  const ui::SavedScreen saved = con.save();
  ui::paint_log_frame(con);
  if (!db.exists(schema::kCallbook.file)) {
    ui::message(con, ui::MessageKind::wait_key, " callbook-database not found!");
    con.restore(saved);
    return;
  }
  if (!ui::message(con, ui::MessageKind::ask_yn, "Ready for update ?")) {
    con.restore(saved);
    return;
  }
  db.select(state::log_area);
  db.use(schema::kCalls.file);
  db.select(state::lookup_area);
  table::AtRestUse use(db, schema::kCallbook.file, schema::kCallbook.fields);
  use_callbook_by_call(cx);
  table::Table* log = db.table(1);
  table::Table* book = db.table(2);
  if (!log || !book) table::raise(db.site, ErrorClass::data, "database required");
  // Field positions are looked up once, ahead of the loop over all records.
  const int call = log->field("CALL"), loc = log->field("LOC"), locneu = book->field("LOCNEU");
  int extended = 0;
  for (log->go_to(1); !log->eof(); log->skip(1)) {
    cx.record.locator = log->raw(loc);
    cx.record.call = log->raw(call);
    // Records 1, 2049, 4097 and so on show progress.
    if (log->recno() % kShowEvery == 1) {
      ui::message(con, ui::MessageKind::notice, cx.record.call + " - " + cx.record.locator);
      con.flush();
    }
    // A hit leaves the callbook on the matching record, from which the next step reads LOCNEU.
    if (!book->seek(cx.record.call)) continue;
    if (!completes(cx.record.locator, book->raw(locneu))) continue;
    ++extended;
    log->replace("LOC", cx.record.locator);
  }
  use.end();
  ui::message(con, ui::MessageKind::notice, "Building new indexfile");
  con.flush();
  // The callbook's area has been current since before the loop, so the log's area must be selected
  // again for the index build.
  db.select(state::log_area);
  db.build_index(schema::kLocIndex.key, schema::kLocIndex.file);
  db.close_all();
  const std::string result = "EXTENDED LOCATORS : " + ui::format_number(extended, "9999");
  ui::message(con, ui::MessageKind::wait_key, result);
  con.restore(saved);
}

}  // namespace veldora::logbook
