#include "log/new_call.h"

#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "log/call_to_wa.h"
#include "log/record_fields.h"
#include "schema/tables.h"
#include "table/at_rest.h"
#include "state/work_area.h"
#include "table/work_areas.h"
#include "ui/message.h"

namespace veldora::logbook {

void use_callbook_by_call(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  const table::IndexFile& ix = schema::kCallbookCallIndex;
  if (db.exists(ix.file)) {
    db.use(schema::kCallbook.file, {ix});
    return;
  }
  const ui::Area row = con.save_area(23, 0, 23, 79);
  ui::message(con, ui::MessageKind::notice, "PLEASE WAIT, building the callbook index " + ix.file);
  con.flush();  // seen while the index is built
  db.use(schema::kCallbook.file);
  if (db.table()) db.build_index(ix.key, ix.file);
  con.restore_area(row);
}

std::string callbook_not_used(const ErrorReport& r) {
  // The message line holds 75 characters; a reason too long for it is cut.
  const std::string head = schema::kCallbook.file + ": ", tail = " - callbook not used";
  return head + reason_of(r).substr(0, 75 - head.size() - tail.size()) + tail;
}

namespace {

// The callbook's entry for the record's call into the buffers; false when it has none.
bool look_up(state::Context& cx) {
  table::WorkAreas& db = *cx.db;
  state::InArea lookup(db, state::lookup_area);
  use_callbook_by_call(cx);
  const bool found = db.table() && db.seek(pad_or_cut(cx.record.call, 10));
  if (found) {
    cx.record.wae = pad_or_cut(db.text("WAE"), 4);
    cx.record.call = pad_or_cut(db.text("CALL"), 10);
    cx.record.locator = pad_or_cut(db.text("LOCNEU"), 6);
  }
  lookup.close();
  return found;
}

}  // namespace

bool propose_from_callbook(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "CALLBOOK");
  if (!db.exists(schema::kCallbook.file)) {
    wae_from_prefix(cx);
    return false;
  }
  bool found = false;
  {
    // A callbook that cannot be prepared does not end the program here: it
    // is told, and the prefix table still proposes the country.
    std::optional<table::AtRestUse> use;
    auto on_open_error = std::exchange(db.on_open_error, {});
    try {
      use.emplace(db, schema::kCallbook.file, schema::kCallbook.fields);
    } catch (const Error& e) {
      db.on_open_error = std::move(on_open_error);
      ui::message(con, ui::MessageKind::wait_key, callbook_not_used(e.report()));
      wae_from_prefix(cx);
      return false;
    }
    db.on_open_error = std::move(on_open_error);
    found = look_up(cx);
    use->end();
  }
  if (found) {
    con.say(4, 32, "(not worked, but found in the callbook)");
    // A code cut to three positions: the prefix table may know it whole.
    const std::string cut = cx.record.wae.substr(0, 3);
    if (cut.find(' ') == std::string::npos) {
      const std::string code = prefix_code(cx);
      if (code.compare(0, 3, cut) == 0 && code[3] != ' ') cx.record.wae = code;
    }
    return !blank(cx.record.wae);
  }
  con.say(4, 32, "(not worked and not found in the callbook)");
  cx.record.locator = "      ";
  wae_from_prefix(cx);
  return false;
}

}  // namespace veldora::logbook
