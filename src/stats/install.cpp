#include "stats/install.h"
#include "stats/statistics_state.h"

#include <cerrno>
#include <optional>

#include "base/cp437.h"
#include "base/parallel.h"
#include "state/work_area.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "stats/stat_file.h"
#include "stats/stat_record.h"
#include "stats/stat_rows.h"
#include "stats/stat_screens.h"
#include "table/record_buffer.h"
#include "table/work_areas.h"
#include "table/file_replacement.h"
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
  // The terminal is brought up to date now and then, not for every line.
  std::uint32_t line_every() const override { return 4096; }
  void copied(const StatRecord& r, std::size_t number) override {
    line_.clear();
    line_.append(r.wae.view()).append("   ").append(r.call.view()).append("   ").append(r.loc.view());
    line_.append("  ").append(r.prop.view()).append(" ");
    con_.say(15, 20, line_);
    if (number % line_every() == 0) con_.flush();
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
  std::string line_;
};

// A new table of the statistics fields holding the rows in the given
// order, written in one pass beside its name and renamed over it, the
// records encoded a piece at a time, so that they are never held whole.
void write_rows(state::Context& cx, const std::string& file, const std::vector<table::FieldDef>& fields,
                const StatRows* rows, const std::vector<StatRow>& order) {
  table::Layout layout = table::make_layout(fields);
  layout.count = static_cast<std::uint32_t>(order.size());
  const RecordEncoder enc(layout);
  table::FileSystem& fs = cx.db->fs();
  const std::string path = fs.resolve(file);
  table::FileReplacement out(fs, path);
  const std::string head = table::header_bytes(layout, Date::today());
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  // Pieces of records encoded side by side, written in order.
  constexpr std::size_t kPiece = 1 << 14;
  const std::size_t workers = piece_count(order.size(), kPiece);
  std::vector<std::string> bytes(workers);
  for (std::size_t at = 0; !err && at < order.size(); at += workers * kPiece) {
    const std::size_t round_end = std::min(order.size(), at + workers * kPiece);
    const std::size_t pieces = (round_end - at + kPiece - 1) / kPiece;
    run_pieces(pieces, [&](std::size_t p) {
      const std::size_t begin = at + p * kPiece, end = std::min(round_end, begin + kPiece);
      std::string& b = bytes[p];
      b.resize((end - begin) * enc.length());
      StatFields f;
      for (std::size_t i = begin; i < end; ++i) {
        if (i + StatRows::kAhead < end) rows->prefetch(order[i + StatRows::kAhead]);
        rows->fields(order[i], f);
        enc.encode(f, b.data() + (i - begin) * enc.length());
      }
    });
    for (std::size_t p = 0; !err && p < pieces; ++p) err = out.write(bytes[p].data(), bytes[p].size());
  }
  if (!err) err = out.write(&table::kEndOfData, 1);
  if (!err) err = out.commit();
  if (err) table::raise_write_error(cx.db->site, file, path, err, out.failed_step());
}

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
  const std::vector<std::uint32_t> numbers = contest_record_numbers(StatFileRecords(*t));
  t->copy_to(target, numbers);
  db.close();
  return static_cast<int>(numbers.size());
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
  schema::use_supplied(db, schema::with_indexes(schema::kCalls, {}));
  db.select(qsos_area);
  schema::use_supplied(db, schema::kQso);
  con.cursor_on(false);
  con.box(14, 19, 16, 52, false);
  InstallScreen screen(con);
  const std::string stat_new = new_name(schema::kStat.file), wae_new = new_name(schema::kStatWaeIndex.file);
  const std::string loc_new = new_name(schema::kStatLocIndex.file), kon_new = new_name(schema::kStatKon.file);
  table::Table* calls = db.table(calls_area);
  table::Table* qsos = db.table(qsos_area);
  // The records go into STAT.DAT in its order at once, in the fields of
  // STAT.TMP, which then has served.
  const table::Table* work = db.table(work_table_area);
  const std::vector<table::FieldDef> fields = work ? work->fields() : schema::kStatFields;
  {
    std::optional<StatRows> rows;
    std::vector<StatRow> order, kon;
    if (calls && qsos) rows.emplace(*calls, *qsos, cx.station.locator, *year, &screen);
    con.cursor_on(true);
    notice(con, " sorting statistics-file ... ");
    if (rows) order = rows->in_stat_dat_order();
    // The contest file's records are taken while the log is open, side by
    // side with writing STAT.DAT: both only read the rows. Where the file
    // system takes writes from two threads, the contest file is written
    // beside STAT.DAT too.
    const bool side_by_side = db.fs().concurrent();
    run_pieces(2, [&](std::size_t piece) {
      if (piece == 0) {
        write_rows(cx, stat_new, fields, rows ? &*rows : nullptr, order);
      } else {
        if (rows) kon = rows->contest_rows();
        if (side_by_side) write_rows(cx, kon_new, fields, rows ? &*rows : nullptr, kon);
      }
    });
    order = {};
    if (!side_by_side) write_rows(cx, kon_new, fields, rows ? &*rows : nullptr, kon);
    cx.statistics->dx_calls = static_cast<int>(kon.size());
  }
  db.close_all();
  // The indexes are built with the statistics file in memory; the log's
  // tables are read again when next opened.
  db.forget_kept(schema::kCalls.file);
  db.forget_kept(schema::kQso.file);
  // Their blocks are not kept for reuse either: STAT.DAT and its index
  // keys and entries are bigger, and would come on top of them.
  table::RecordBuffer::drop_kept();
  remove_if_there(cx, schema::kStatTmp.file);

  notice(con, " creating sort-files ... ");
  db.use(stat_new);
  db.build_indexes({{wae_new, schema::kStatWaeIndex.key}, {loc_new, schema::kStatLocIndex.key}});
  db.close();
  notice(con, " creating contest-file ... ");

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
