#include "stats/install.h"
#include "stats/statistics_state.h"

#include <cerrno>
#include <optional>

#include "base/cp437.h"
#include "state/work_area.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "stats/stat_record.h"
#include "stats/stat_screens.h"
#include "table/work_areas.h"
#include "table/work_files.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"

namespace veldora::stats {

namespace {

// The work areas of the install step.
enum InstallArea { calls_area = 1, qsos_area = 2, work_table_area = 3 };

// Progress box, progress lines and notices of the two passes.
class InstallScreen : public CollectObserver {
 public:
  explicit InstallScreen(ui::Console& con) : con_(con) {}
  void copied(const StatRecord& r) override {
    line_.clear();
    line_.append(r.wae.view()).append("   ").append(r.call.view()).append("   ").append(r.loc.view());
    line_.append("  ").append(r.prop.view()).append(" ");
    con_.say(15, 20, line_);
    // The terminal is brought up to date now and then, not for every line.
    if (++copied_ % 4096 == 0) con_.flush();
  }
  void beyond_usual(const StatRecord& r) override {
    ++far_;
    far_text_ = "invalid Locator: " + std::string(r.call.view()) + "  " + std::string(r.loc.view());
    ui::message(con_, ui::MessageKind::notice, far_text_);
    con_.flush();
  }
  void qso_pass(bool any) override {
    con_.cursor_on(true);
    ui::message(con_, ui::MessageKind::notice, " scanning your VHF-DX qso-file ... ");
    if (!any) ui::message(con_, ui::MessageKind::notice, " no entries in VHF-DX qso-file for this year!");
    con_.flush();
  }
  void not_found(const StatRecord&) override {
    ui::message(con_, ui::MessageKind::notice, " record not found ! ");
    con_.flush();
  }

  int far_ = 0;
  std::string far_text_;

 private:
  ui::Console& con_;
  long copied_ = 0;
  std::string line_;
};

void notice(ui::Console& con, std::string_view text) {
  ui::message(con, ui::MessageKind::notice, text);
  con.flush();
}

// Puts `from` in place of `to`; any failure is the data error of `to`.
void replace_file(state::Context& cx, const std::string& from, const std::string& to) {
  table::FileSystem& fs = cx.db->fs();
  const std::string source = fs.resolve(from), target = fs.resolve(to);
  // The new file keeps the permissions the operator gave the old one.
  if (fs.exists(target)) fs.copy_mode(target, source);
  if (int err = fs.rename(source, target)) table::raise(cx.db->site, ErrorClass::data, "write error", to, err);
}

void remove_if_there(state::Context& cx, const std::string& file) {
  if (cx.db->exists(file)) table::delete_work_file(file, cx.db->site, cx.db->fs());
}

}  // namespace

std::string new_name(const std::string& file) { return schema::install_name(file); }

bool open_statistics(state::Context& cx) {
  ui::Proc proc(cx.con, "OPEN_STAT");
  table::WorkAreas& db = *cx.db;
  if (!db.exists(schema::kCalls.file) || !db.exists(schema::kQso.file)) return false;
  if (!db.exists(schema::kCallIndex.file)) {
    schema::use_supplied(db, schema::with_indexes(schema::kCalls, {}));
    state::build_missing_index(cx.con, *cx.db, schema::kCallIndex);
    db.close_all();
  }
  return true;
}

std::optional<int> ask_install_year(state::Context& cx) {
  ui::Console& con = cx.con;
  ui::use_window_colors(con);
  con.box(11, 19, 13, 52, false);
  con.say(12, 20, cp437("enter the year (0=ALL)·:        "));
  con.set_color("/W");
  double typed = Date::today().year();
  ui::Form f(con);
  f.add(12, 45, typed, "9999", [](const ui::FieldValue& v) {
    const double y = std::get<double>(v);
    return y == static_cast<int>(y) && statistics_year(static_cast<int>(y));
  }, "JAHR");
  const int k = f.read();
  const int year = static_cast<int>(typed);
  if (k == key::Esc) {
    con.set_color("W/");
    return std::nullopt;
  }
  if (!ui::message(con, ui::MessageKind::ask_yn, "sure ?")) return std::nullopt;
  ui::use_window_colors(con);
  if (year == 0) {
    con.say(3, 50, "   MAIN-STATISTICS   ");
  } else {
    con.say(3, 55, " YEAR : ");
    con.say_number(3, 63, year, "9999");
  }
  ui::use_menu_colors(con);
  return year;
}

void create_statistics_work_table(state::Context& cx) {
  table::WorkAreas& db = *cx.db;
  db.create_structure(schema::kStructureFile);
  for (const auto& f : schema::kStatFields) table::add_field_definition(db, f.name, std::string(1, f.type), f.len, f.dec);
  db.create_from(schema::kStatTmp.file, schema::kStructureFile);
  table::delete_work_file(schema::kStructureFile, db.site, db.fs());
}

bool look_up_country_and_locator(state::Context& cx) {
  table::Table* calls = cx.db->table(calls_area);
  if (calls && calls->seek(padded(cx.record.call, calls->raw(calls->field("CALL")).size()))) {
    cx.record.wae = padded(calls->view("WAE"), 5);
    cx.record.locator = padded(calls->view("LOC"), 6);
    return true;
  }
  cx.record.wae = std::string(5, ' ');
  cx.record.locator = std::string(6, ' ');
  return false;
}

int build_contest_file(state::Context& cx, const std::string& source, const std::string& target) {
  table::WorkAreas& db = *cx.db;
  use_stat_table(cx, source);
  table::Table* t = db.table();
  if (!t) return 0;
  // The first record of each call at 500 km or more, in the order of the
  // statistics file; the sort on the call keeps it first.
  std::vector<char> take(std::size_t{t->reccount()} + 2, 0);
  ContestPicker picker;
  const int call = t->field("CALL"), dist = t->field("DIST");
  int n = 0;
  for (t->go_top(); !t->eof(); t->skip(1))
    if ((take[t->recno()] = picker.take(t->raw(call), static_cast<int>(table::parse_number(t->raw(dist))))))
      ++n;
  t->set_filter([&take](const table::Table& r) { return take[r.recno()] != 0; });
  db.sort_to(target, {"CALL"});
  t->set_filter({});
  db.close();
  return n;
}

void install_statistics(state::Context& cx) {
  ui::Console& con = cx.con;
  table::WorkAreas& db = *cx.db;
  ui::Proc proc(con, "INSTALL_P");
  const ui::SavedScreen saved = con.save();
  if (blank(cx.station.locator)) {
    ui::message(con, ui::MessageKind::wait_key, " no own locator: the distances need it - restart and enter your locator !");
    con.restore(saved);
    return;
  }
  if (!open_statistics(cx)) {
    ui::message(con, ui::MessageKind::wait_key, " files from your VELDORA not found!");
    con.restore(saved);
    return;
  }
  const std::optional<int> year = ask_install_year(cx);
  if (!year) {
    con.restore(saved);
    return;
  }
  cx.statistics->counted = CountedTable::none;
  db.select(work_table_area);
  create_statistics_work_table(cx);

  notice(con, " scanning your VHF-DX-mainfile ...  ");
  db.select(calls_area);
  schema::use_supplied(db, schema::with_indexes(schema::kCalls, {schema::kCallIndex}));
  db.select(qsos_area);
  schema::use_supplied(db, schema::kQso);
  con.cursor_on(false);
  con.box(14, 19, 16, 52, false);
  InstallScreen screen(con);
  std::vector<StatRecord> records;
  table::Table* calls = db.table(calls_area);
  table::Table* qsos = db.table(qsos_area);
  if (calls && qsos) records = collect(*calls, *qsos, cx.station.locator, *year, screen);
  con.cursor_on(true);
  if (table::Table* tmp = db.table(work_table_area)) {
    RecordEncoder enc(*tmp);
    std::string bytes(records.size() * enc.length(), ' ');
    for (std::size_t i = 0; i < records.size(); ++i) enc.encode(records[i], bytes.data() + i * enc.length());
    tmp->append_records(bytes.data(), static_cast<std::uint32_t>(records.size()));
  }
  records = {};
  db.close_all();

  const std::string stat_new = new_name(schema::kStat.file), wae_new = new_name(schema::kStatWaeIndex.file);
  const std::string loc_new = new_name(schema::kStatLocIndex.file), kon_new = new_name(schema::kStatKon.file);
  notice(con, " sorting statistics-file ... ");
  db.use(schema::kStatTmp.file);
  db.sort_to(stat_new, {"DATUM", "WAE", "CALL"});
  db.close();
  remove_if_there(cx, schema::kStatTmp.file);

  notice(con, " creating sort-files ... ");
  db.use(stat_new);
  db.build_indexes({{wae_new, schema::kStatWaeIndex.key}, {loc_new, schema::kStatLocIndex.key}});
  db.close();

  notice(con, " creating contest-file ... ");
  cx.statistics->dx_calls = build_contest_file(cx, stat_new, kon_new);

  // Everything is built: the new statistics replace the old ones, each
  // file by a rename, so that whatever stops the install leaves every file
  // old or new and none missing.
  remove_if_there(cx, schema::kStatKonIndexFile);
  replace_file(cx, stat_new, schema::kStat.file);
  replace_file(cx, wae_new, schema::kStatWaeIndex.file);
  replace_file(cx, loc_new, schema::kStatLocIndex.file);
  replace_file(cx, kon_new, schema::kStatKon.file);
  if (int err = db.fs().sync_dir(".")) table::raise(db.site, ErrorClass::data, "write error", ".", err);
  if (screen.far_ > 0) {
    std::string text = screen.far_text_;
    if (screen.far_ > 1) text += " and " + std::to_string(screen.far_ - 1) + " more beyond 4000 km";
    ui::message(con, ui::MessageKind::wait_key, text);
  }
  con.restore(saved);
}

}  // namespace veldora::stats
