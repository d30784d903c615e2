#include "log/call_entry.h"

#include "geo/locator_checks.h"
#include "log/further_qsos.h"
#include "log/new_call.h"
#include "log/record_fields.h"
#include "log/record_screen.h"
#include "log/square_check.h"
#include "schema/tables.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"

namespace veldora::logbook {
namespace {

// A key that begins a call sign: typed in the key wait of a worked call,
// it is the first character of the next call.
bool begins_a_call(int k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || (k >= '0' && k <= '9'); }

// The key wait of a worked call, until a key that says what comes next:
// Enter (also put by F4) for the change form, Esc (also put by F3 and F5)
// or the first character of the next call. Any other key is not taken, so
// that a call typed in the wait never lands in the change form.
int worked_call_keys(state::Context& cx) {
  BoundStep del(cx, key::F3, LOESCHE_CA);
  BoundStep change(cx, key::F4, CHANGE_CAL);
  BoundStep qso(cx, key::F5, NEW_QSO);
  BoundStep squares(cx, key::F6, CHECK_USAG);
  for (;;) {
    ui::MELDUNG(cx.con, 1, kWorkedCallKeys);
    const int k = cx.con.last_key();
    if (k == key::Enter || k == key::Esc || begins_a_call(k)) return k;
  }
}

}  // namespace

int LESE_KEY(state::Context& cx) {
  ui::Proc proc(cx.con, "LESE_KEY");
  cx.record.call = std::string(10, ' ');
  for (;;) {
    ui::C_MENU(cx.con);
    ui::Form form(cx.con);
    form.add(4, 20, cx.record.call, std::string(10, '!'), {}, "M_CALL");
    if (form.read() == key::Esc) return 27;
    // Blanks typed before the call would make it another call.
    const std::string call = typed_call(cx.record.call);
    if (call != cx.record.call) {
      cx.record.call = call;
      cx.con.say_enhanced(4, 20, cx.record.call);
    }
    if (trimmed(cx.record.call).size() >= 3) break;
  }
  return cx.db->seek(cx.record.call) ? 1 : 0;
}

void EINGABE(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "EINGABE");
  const ui::SavedScreen saved = con.save();
  for (;;) {
    ZEIGE_MASK(cx);
    db.select(1);
    db.use(schema::kCalls.file, schema::kCalls.indexes);
    db.go_top();
    const int lookup = LESE_KEY(cx);
    cx.record.on_file = lookup == 1;
    if (lookup == 27) {
      db.close_all();
      con.restore(saved);
      return;
    }
    if (lookup == 1) {
      LESE_SATZ(cx);
      ZEIGE_SATZ(cx);
      geo::NEW_LOC(cx);
      CHECK_QSO(cx);
      const int k = worked_call_keys(cx);
      if (k == key::Enter) CHANGE_SAT(cx);
      else if (k != key::Esc) con.stuff(k);  // the next call's first character
    } else {
      LOESCHE_SA(cx);
      const bool wae_from_callbook = CALLBOOK(cx);
      ZEIGE_SATZ(cx);
      geo::NEW_LOC(cx);
      // Past the WAE code the callbook gave, as past the prefix table's;
      // put only now, so that the new-square alert's key wait cannot take it.
      if (wae_from_callbook) con.stuff(key::Enter);
      EDIT_SATZ(cx);
    }
    db.close_all();
  }
}

}  // namespace veldora::logbook
