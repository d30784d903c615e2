#include "stats/qso_list.h"

#include "base/cp437.h"
#include "platform/printer.h"
#include "schema/tables.h"
#include "stats/counts.h"
#include "stats/printed_report.h"
#include "stats/stat_file.h"
#include "stats/stat_screens.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"

namespace veldora::stats {

void print_qso_list(state::Context& cx, const std::vector<StatFields>& selected) {
  if (!cx.printer) return;
  cx.printer->set_margin(10);
  PageRules rules;
  rules.limit = 65;
  rules.page_gap = 7;
  rules.next_title = "VHF - DX - STATISTICS               QSO-LIST";
  print_report(*cx.printer,
               report_header(44, "VHF - DX - STATISTICS             QSO - LIST", "DATE      CALL       MODE  LOC      QRB PROP", 44),
               selected.size(), [&selected](std::size_t i, std::string& line) { append_qso_list_line(line, selected[i]); },
               rules);
  finish_report(cx);
}

void qso_list(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "LIST_P");
  // Without a statistics file there is nothing to ask for.
  if (!have_stat_file(cx)) return;
  const ui::SavedScreen saved = con.save();
  double minimum = 0;
  // The propagation is typed into the call record's: the log's screen of
  // the next new call shows it until the QSO form puts the default there.
  cx.record.prop = "  ";
  ui::use_window_colors(con);
  con.box(11, 19, 15, 52, false);
  con.say(12, 20, cp437("propagation (empty=ALL)··:      "));
  con.say(13, 20, std::string(32, ' '));
  con.say(14, 20, cp437("Tropo-QRB minimum········:      "));
  ui::Form f(con);
  f.add(12, 46, cx.record.prop, "!!", {}, "M_PROP");
  f.add(14, 46, minimum, "9999", {}, "TR_QRB");
  const int k = f.read();
  ui::use_menu_colors(con);
  if (k == key::Esc) {
    con.restore(saved);
    return;
  }
  use_stat_table(cx, schema::kStat.file);
  std::vector<StatFields> selected;
  if (table::Table* t = db.table()) {
    const StatFileRecords records(*t);
    const std::string prop = padded(cx.record.prop, 2);
    const bool any_prop = blank(prop);
    StatFields f;
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The propagation and the distance first: most records are passed
      // over on them.
      if (!any_prop && padded(records.prop(i), 2) != prop) continue;
      if (records.dist(i) < minimum) continue;
      records.fields(i, f);
      if (on_qso_list(f, prop, minimum)) selected.push_back(f);
    }
  }
  if (ui::message(con, ui::MessageKind::ask_yn, " ready for printing ? ")) print_qso_list(cx, selected);
  db.close();
  con.restore(saved);
}

}  // namespace veldora::stats
