/*
 * Saves and restores the screen of a statistics item, opens statistics tables with the indexes a
 * pass needs, and supplies the texts around lists and reports. The openers all end in
 * use_stat_table, which starts from the definition of kStat and changes its file and indexes. A
 * StatScreen tests that the statistics file exists but opens nothing, so its user asks ready()
 * first and then calls an opener.
 */
#include "stats/stat_screens.h"

#include "platform/printer.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/work_areas.h"
#include "ui/frame.h"
#include "ui/message.h"

namespace veldora::stats {

bool have_stat_file(state::Context& cx) {
  if (cx.db->exists(schema::kStat.file)) return true;
  ui::message(cx.con, ui::MessageKind::wait_key, " please install a statistics-file before !");
  return false;
}

// The screen is saved in the initializer list, before cls() wipes it, so the destructor can put it
// back even when ready_ is false.
StatScreen::StatScreen(state::Context& cx) : con_(cx.con), saved_(cx.con.save()) {
  con_.cls();
  ui::paint_statistics_frame(con_);
  ready_ = have_stat_file(cx);
}

StatScreen::~StatScreen() { con_.restore(saved_); }

void use_stat_table(state::Context& cx, const std::string& file, const std::vector<table::IndexFile>& indexes) {
  schema::TableDef def = schema::with_indexes(schema::kStat, indexes);
  def.file = file;
  schema::use_supplied(*cx.db, def);
}

void use_stat_in_order(state::Context& cx, const table::IndexFile& index) {
  use_stat_table(cx, schema::kStat.file, {index});
}

void use_stat_counted(state::Context& cx, const table::IndexFile& index) {
  if (!cx.db->exists(index.file)) use_stat_in_order(cx, index);
  else use_stat_table(cx, schema::kStat.file);
}

void list_help(ui::Console& con, const std::string& tail) {
  std::string help(24, ' ');
  help += '\x18';
  help += ' ';
  help += '\x19';
  ui::message(con, ui::MessageKind::notice, help + tail);
}

std::vector<std::string> report_header(int width, const std::string& title, const std::string& columns, int rule) {
  const std::string eq(static_cast<std::size_t>(width), '=');
  return {eq, title, eq, "", columns, std::string(static_cast<std::size_t>(rule), '-')};
}

void finish_report(state::Context& cx) {
  if (cx.printer) cx.printer->finish();
}

}  // namespace veldora::stats
