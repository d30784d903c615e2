#include "log/friends_needing.h"

#include "log/record_fields.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "state/work_area.h"
#include "table/work_areas.h"

namespace veldora::logbook {

namespace {

// Closes a table that was only read. Closing writes an index rebuilt on
// opening; when that fails the answers already read stand, and the index
// is built again on the next look.
void close_read(table::WorkAreas& db) {
  try {
    db.close();
  } catch (const Error&) {
  }
}

// Looks the locator up in one friend's square file in area 3: nothing when
// the friend has the square, else what to show beside the call.
std::optional<std::string> lookup(table::WorkAreas& db, const std::string& call, std::string_view loc,
                                  const std::string& own_loc) {
  const std::optional<schema::TableDef> squares = schema::square_file(call);
  if (!squares) return std::string(kNoteNotACall);
  if (!db.exists(squares->file)) return std::string(kNoteNoSquareFile);
  state::InArea square_area(db, state::third_area);
  if (schema::try_use_supplied(db, *squares, schema::square_file_fits)) return std::string(kNoteBrokenSquareFile);
  const bool worked = db.seek(loc);
  close_read(db);
  if (worked) return std::nullopt;
  return own_loc;
}

}  // namespace

FriendsNeeding friends_needing(state::Context& cx, std::string_view loc) {
  table::WorkAreas& db = *cx.db;
  FriendsNeeding out;
  if (!db.exists(schema::kUsers.file)) return out;
  state::InArea friends(db, state::lookup_area);
  out.list_failure = schema::try_use_supplied(db, schema::kUsers);
  if (!out.list_failure) {
    for (; !db.eof(); db.skip(1)) {
      const std::string call = db.text("CALL"), own_loc = db.text("LOC");
      // A record left blank is no friend.
      if (blank(call)) continue;
      if (const auto shown = lookup(db, call, loc, own_loc)) out.lines.push_back(call + "  " + *shown);
    }
    close_read(db);
  }
  return out;
}

}  // namespace veldora::logbook
