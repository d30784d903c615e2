#include "log/square_check.h"

#include <algorithm>
#include <string>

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
  return valid_locator(std::get<std::string>(v));
}

}  // namespace

void CHECK_USAG(state::Context& cx) {
  state::Globals& G = cx.G;
  ui::Console& con = cx.con;
  ui::Proc proc(con, "CHECK_USAG");
  if (!cx.db->exists(schema::kUsers.file)) return;
  if (blank(G.M_LOC)) {
    G.M_LOC = std::string(6, ' ');
    ui::Form form(con);
    form.add(11, 20, G.M_LOC, "!!99!!", asks_a_square, "M_LOC");
    // The key wait of a worked call hides the cursor; the entry needs it.
    const bool cursor = con.screen().cursor_visible;
    con.cursor_on(true);
    const int ended = form.read();
    con.cursor_on(cursor);
    // Nothing to look for when the field was left blank.
    if (ended == key::Esc || blank(G.M_LOC)) return;
  }
  con.box(17, 3, 21, 22, false);
  for (int row = 18; row <= 20; ++row) con.say(row, 5, std::string(17, ' '));
  con.set_color("BG/B");
  con.say(17, 4, "SQR NEEDED BY");
  con.set_color("N+/BG");

  FriendsNeeding found = friends_needing(cx, G.M_LOC);
  if (found.list_failure) {
    ui::MELDUNG(con, 1, report_line(*found.list_failure));
    con.set_color("N+/BG");
  }
  // One line for every friend who needs the square, however many.
  const int ZEILE = static_cast<int>(found.lines.size());
  G.SQR_CHK.assign(std::max<std::size_t>(found.lines.size(), 20), std::string());
  std::copy(found.lines.begin(), found.lines.end(), G.SQR_CHK.begin());
  if (ZEILE >= 1 && ZEILE <= 3) {
    for (int i = 0; i < ZEILE; ++i) con.say(18 + i, 5, G.SQR_CHK[static_cast<std::size_t>(i)].substr(0, 17));
  } else if (ZEILE > 3) {
    G.WAHL = ui::pick_list(con, 18, 5, 20, 20, G.SQR_CHK);
  }
  G.SQR_CHK.assign(20, std::string());
}

}  // namespace veldora::logbook
