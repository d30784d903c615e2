#include "log/square_check.h"

#include <algorithm>
#include <string>

#include "geo/locator.h"
#include "log/friends_needing.h"
#include "log/record_fields.h"
#include "schema/tables.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/message.h"
#include "ui/picklist.h"

namespace veldora::logbook {

namespace {

// The locator asked for when the record has none. It stays in the record
// buffer, so it must be one the record may hold.
bool asks_a_square(const ui::FieldValue& v) {
  return geo::valid_locator_or_blank(std::get<std::string>(v));
}

}  // namespace

void square_check(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::Proc proc(con, "CHECK_USAG");
  if (!cx.db->exists(schema::kUsers.file)) return;
  if (blank(cx.record.locator)) {
    cx.record.locator = std::string(6, ' ');
    ui::Form form(con);
    form.add(11, 20, cx.record.locator, "!!99!!", asks_a_square, "M_LOC");
    // The key wait of a worked call hides the cursor; the entry needs it.
    const bool cursor = con.screen().cursor_visible;
    con.cursor_on(true);
    const int ended = form.read();
    con.cursor_on(cursor);
    // Nothing to look for when the field was left blank.
    if (ended == key::Esc || blank(cx.record.locator)) return;
  }
  con.box(17, 3, 21, 22, false);
  for (int row = 18; row <= 20; ++row) con.say(row, 5, std::string(17, ' '));
  con.set_color("BG/B");
  con.say(17, 4, "SQR NEEDED BY");
  con.set_color("N+/BG");

  FriendsNeeding found = friends_needing(cx, cx.record.locator);
  if (found.list_failure) {
    ui::message(con, ui::MessageKind::wait_key, report_line(*found.list_failure));
    con.set_color("N+/BG");
  }
  // One line for every friend who needs the square, however many.
  const int friends = static_cast<int>(found.lines.size());
  // The pick list runs over at least 20 lines, blank past the friends.
  std::vector<std::string> lines = found.lines;
  lines.resize(std::max<std::size_t>(lines.size(), 20));
  if (friends >= 1 && friends <= 3) {
    for (int i = 0; i < friends; ++i) con.say(18 + i, 5, lines[static_cast<std::size_t>(i)].substr(0, 17));
  } else if (friends > 3) {
    ui::pick_list(con, 18, 5, 20, 20, lines);
  }
}

}  // namespace veldora::logbook
