#include "log/call_entry.h"

#include <utility>

#include "geo/locator_checks.h"
#include "log/further_qsos.h"
#include "log/new_call.h"
#include "log/record_fields.h"
#include "log/record_screen.h"
#include "log/square_check.h"
#include "schema/tables.h"
#include "schema/value_rules.h"
#include "state/work_area.h"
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
  BoundStep del(cx, key::F3, delete_call);
  BoundStep change(cx, key::F4, change_call);
  BoundStep qso(cx, key::F5, new_further_qso);
  BoundStep squares(cx, key::F6, square_check);
  for (;;) {
    ui::message(cx.con, ui::MessageKind::wait_key, kWorkedCallKeys);
    const int k = cx.con.last_key();
    if (k == key::Enter || k == key::Esc || begins_a_call(k)) return k;
  }
}

// The worked-calls table in its area with its indexes, at its first record.
void open_worked_calls(table::WorkAreas& db) {
  db.select(state::log_area);
  db.use(schema::kCalls.file, schema::kCalls.indexes);
  db.go_top();
}

}  // namespace

CallLookup read_call_field(state::Context& cx, std::optional<int> first_key) {
  ui::Proc proc(cx.con, "LESE_KEY");
  cx.record.call = std::string(10, ' ');
  for (;;) {
    ui::use_menu_colors(cx.con);
    ui::Form form(cx.con);
    form.add(4, 20, cx.record.call, std::string(10, '!'), {}, "M_CALL");
    if (first_key) form.type_ahead(*std::exchange(first_key, std::nullopt));
    int ended;
    {
      // Between calls the log may take what came from outside: the
      // worked-calls table is closed for that and opened again, so that the
      // lookup of the call typed finds what went in.
      const ui::QuietPoint between_calls{[&cx] { cx.db->close_all(); }, [&cx] { open_worked_calls(*cx.db); }};
      ui::QuietWait quiet(cx.con, &between_calls);
      ended = form.read();
    }
    if (ended == key::Esc) return CallLookup::esc;
    // Blanks typed before the call would make it another call.
    const std::string call = schema::typed_call(cx.record.call);
    if (call != cx.record.call) {
      cx.record.call = call;
      cx.con.say_enhanced(4, 20, cx.record.call);
    }
    if (trimmed(cx.record.call).size() >= 3) break;
  }
  return cx.db->seek(cx.record.call) ? CallLookup::worked : CallLookup::new_call;
}

void call_entry(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "EINGABE");
  const ui::SavedScreen saved = con.save();
  std::optional<int> first_key;  // of the next call, typed in a worked call's key wait
  for (;;) {
    draw_record_screen(cx);
    open_worked_calls(db);
    const CallLookup lookup = read_call_field(cx, std::exchange(first_key, std::nullopt));
    cx.record.on_file = lookup == CallLookup::worked;
    if (lookup == CallLookup::esc) {
      db.close_all();
      con.restore(saved);
      return;
    }
    if (lookup == CallLookup::worked) {
      load_call_record(cx);
      show_call_record(cx);
      geo::new_square_alert(cx);
      list_further_qsos(cx);
      const int k = worked_call_keys(cx);
      if (k == key::Enter) change_call_form(cx);
      else if (k != key::Esc) first_key = k;
    } else {
      clear_call_record(cx);
      const bool wae_from_callbook = propose_from_callbook(cx);
      show_call_record(cx);
      geo::new_square_alert(cx);
      // Past the WAE code the callbook gave, as past the prefix table's;
      // put only now, so that the new-square alert's key wait cannot take it.
      if (wae_from_callbook) con.stuff(key::Enter);
      new_call_form(cx);
    }
    db.close_all();
  }
}

}  // namespace veldora::logbook
