/*
 * Shows the monthly QSO figures as one full-screen table and restores the earlier screen after a
 * key press. The minimum is asked first, because the count over the statistics file takes it as an
 * argument. The result is held in memory, so the file is closed again before the figures are drawn
 * over the frame and the key is awaited.
 */
#include "stats/month_table.h"

#include "base/cp437.h"
#include "schema/tables.h"
#include "stats/counts.h"
#include "table/field.h"
#include "stats/stat_file.h"
#include "stats/stat_screens.h"
#include "table/work_areas.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/message.h"

namespace veldora::stats {

double ask_tropo_minimum(state::Context& cx) {
  ui::Console& con = cx.con;
  double minimum = 0;
  ui::use_window_colors(con);
  con.box(13, 19, 15, 52, false);
  con.say(14, 20, cp437("minimum of TROPO-QRB···:        "));
  ui::Form f(con);
  f.add(14, 45, minimum, "9999", {}, "TR_QRB");
  f.read();
  ui::use_menu_colors(con);
  return minimum;
}

void month_table(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "PROP_P");
  // This test comes before the screen is saved and cleared, so a return here leaves the menu as it
  // was.
  if (!have_stat_file(cx)) return;
  const ui::SavedScreen saved = con.save();
  con.cls();
  ui::paint_statistics_frame(con);
  const double minimum = ask_tropo_minimum(cx);
  MonthCounts counts;
  const std::vector<std::string> frame = month_frame();
  for (std::size_t i = 0; i < frame.size(); ++i) con.say(3 + static_cast<int>(i), 1, frame[i]);
  use_stat_table(cx, schema::kStat.file);
  if (table::Table* t = db.table()) counts = month_counts(StatFileRecords(*t), minimum);
  db.close();
  // Figures only grow, so writing each one when its count is done shows
  // what writing it at every change would; one that stays 0 is never written.
  for (const auto& f : month_figures(counts))
    if (f.value != 0) con.say(f.at.row, f.at.col, figure(f.value, f.at.digits));
  ui::message(con, ui::MessageKind::wait_key, "press any key to continue...");
  con.restore(saved);
}

}  // namespace veldora::stats
