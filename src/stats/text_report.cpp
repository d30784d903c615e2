/*
 * Turns one report request into text or CSV on a stream, or into an SVG map of the worked squares.
 * write_report and write_map open the log's two tables, make StatRows from them and have those
 * rows counted or listed; report picks the table by its name. The long lists go through
 * write_made, which makes their lines in pieces and still writes them in row order. CSV fields and
 * lines with bytes above ASCII become UTF-8 as they are added to the output.
 */
#include "stats/text_report.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <ostream>

#include "base/cp437.h"
#include "base/error.h"
#include "base/parallel.h"
#include "base/text.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "stats/contest.h"
#include "stats/counts.h"
#include "stats/square_index.h"
#include "stats/square_map.h"
#include "table/file_system.h"
#include "table/shared_reads.h"
#include "table/table.h"

namespace veldora::stats {

namespace {

// Blanks inside the text stay. An all-blank text has to return early: b is npos then, and substr
// would throw on that start.
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// A CSV field: quoted when it holds a separator or a quote.
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

void add_csv_row(std::string& buf, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) buf += ',';
    buf += csv_field(utf8(fields[i]));
  }
  buf += '\n';
}

void csv_row(std::ostream& out, const std::vector<std::string>& fields) {
  std::string buf;
  add_csv_row(buf, fields);
  out << buf;
}

// What make(i, buf) appends for each i of 0 .. n (whole lines, or
// nothing), made a piece each side by side, and written in order; while a
// round of pieces is made, the round before is written, so that never more
// than two rounds are held at once.
void write_made(std::ostream& out, std::size_t n, const std::function<void(std::size_t, std::string&)>& make) {
  constexpr std::size_t kPiece = 1 << 15;
  // A round is one piece of 32768 items for each worker. With 4 workers and n = 100000 there is a
  // single round of (100000 + 32767) / 32768 = 4 pieces, the last one covering items 98304 to
  // 99999.
  const std::size_t workers = piece_count(n, kPiece), round = workers * kPiece;
  std::vector<std::string> bufs[2] = {std::vector<std::string>(workers), std::vector<std::string>(workers)};
  std::vector<std::string>* made = nullptr;  // the round before, not yet written
  std::size_t made_pieces = 0;
  auto write = [&] {
    for (std::size_t p = 0; p < made_pieces; ++p) out << (*made)[p];
  };
  for (std::size_t at = 0, r = 0; at < n; at += round, ++r) {
    const std::size_t round_end = std::min(n, at + round);
    const std::size_t pieces = (round_end - at + kPiece - 1) / kPiece;
    std::vector<std::string>& fill = bufs[r % 2];
    // The extra job, numbered `pieces`, writes the round before while the others fill this one.
    // The rounds alternate between the two buffer sets, so it does not read a buffer that is being
    // filled. made and made_pieces may change only after run_pieces has returned, since that job
    // reads them.
    run_pieces(pieces + (made ? 1 : 0), [&](std::size_t p) {
      if (p == pieces) return write();
      std::string& b = fill[p];
      b.clear();
      // Calls of make for different pieces can overlap in time, so make may change nothing shared,
      // just the buffer it is given.
      for (std::size_t i = at + p * kPiece, end = std::min(round_end, at + (p + 1) * kPiece); i < end; ++i) make(i, b);
    });
    made = &fill;
    made_pieces = pieces;
  }
  if (made) write();
}

// YYYY-MM-DD, or "" for the empty date.
std::string iso(Date d) {
  if (d.empty()) return {};
  const std::string s = d.ymd();
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

// names[i] labels the count at index at[i] of each column, so both lists must be equally long.
// This lets a table show a choice of its counts while the first field numbers the written rows
// from 1.
void write_count_rows(std::ostream& out, const PropagationCounts& c, const std::vector<std::string>& names,
                      const std::vector<std::size_t>& at, const char* first) {
  csv_row(out, {"row", first, "TR", "AU", "ES", "MS", "TOTAL"});
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<std::string> fields = {std::to_string(i + 1), trim(names[i])};
    for (Column col : kColumns) fields.push_back(std::to_string(c.column(col)[at[i]]));
    csv_row(out, fields);
  }
}

// A line of code page 437 text as UTF-8, without its trailing blanks.
void add_line(std::string& buf, std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  bool plain = true;
  // The cast matters where char is signed: a byte such as 0x84 would be negative there, count as
  // below 0x80 and miss the conversion to UTF-8.
  for (char c : line) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain) buf.append(line);
  else buf += utf8(line);
  buf += '\n';
}

void write_lines(std::ostream& out, const std::vector<std::string>& lines) {
  std::string buf;
  for (const auto& l : lines) add_line(buf, l);
  out << buf;
}

// Why QSOs have no country: calls not in the log, and calls logged
// without a WAE code (the rest of the QSOs without one).
std::string without_country(const CountryCounts& c, long not_in_log) {
  std::string why;
  if (not_in_log > 0) why = std::to_string(not_in_log) + " of calls not in the log";
  // With 7 QSOs without a country, 3 of them not in the log, the text in brackets is "3 of calls
  // not in the log, 4 of calls logged without one". A part that comes to 0 is left out.
  if (const long logged = c.without_country - not_in_log; logged > 0)
    why += (why.empty() ? "" : ", ") + std::to_string(logged) + " of calls logged without one";
  return std::to_string(c.without_country) + " QSOs without WAE country are not counted (" + why + ")";
}

// The lines of the QSO list in STAT.DAT order, plain ASCII but for a call
// in code page 437.
void write_qso_list(const ReportRequest& a, const StatRows& rows, std::ostream& out) {
  if (a.csv) csv_row(out, {"date", "call", "mode", "loc", "qrb", "prop"});
  else out << "DATE      CALL       MODE  LOC      QRB PROP\n" << std::string(44, '-') << "\n";
  const std::vector<StatRow> sorted = rows.in_stat_dat_order();
  const std::string prop = padded(a.prop, 2);
  write_made(out, sorted.size(), [&](std::size_t k, std::string& buf) {
    // In sorted order neighbouring rows can lie far apart in the log's tables, so each step asks
    // for the row 16 places on. The last 16 rows have none to ask for.
    if (k + StatRows::kAhead < sorted.size()) rows.prefetch(sorted[k + StatRows::kAhead]);
    StatFields f;
    rows.fields(sorted[k], f);
    if (!on_qso_list(f, prop, a.minimum)) return;
    if (a.csv) {
      const StatRecord r = record_of(f);
      add_csv_row(buf, {iso(r.datum), trim(r.call), trim(r.mode), trim(r.loc), std::to_string(r.dist), trim(r.prop)});
      return;
    }
    // The one character beyond the line's width leaves room for the newline put at line[n] below.
    char line[kQsoListLine + 1];
    std::size_t n = put_qso_list_line(line, f);
    bool plain = true;
    for (std::size_t i = 0; i < n; ++i) plain = plain && static_cast<unsigned char>(line[i]) < 0x80;
    // add_line drops trailing blanks and adds the newline itself, so both ways end a line alike;
    // plain lines just do it in place.
    if (!plain) {
      add_line(buf, std::string_view(line, n));
      return;
    }
    while (n > 0 && line[n - 1] == ' ') --n;
    line[n++] = '\n';
    buf.append(line, n);
  });
}

void write_contest(const ReportRequest& a, const StatRows& rows, std::ostream& out) {
  const std::vector<StatRow> kon = rows.contest_rows();
  // The squares are counted over all rows, while the points are one for each contest row. The
  // total is their product: 120 points and 35 squares give 4200.
  const int squares = contest_squares(square_counts(rows));
  const long points = static_cast<long>(kon.size());
  auto fields = [&](std::size_t i) {
    if (i + StatRows::kAhead < kon.size()) rows.prefetch(kon[i + StatRows::kAhead]);
    StatFields f;
    rows.fields(kon[i], f);
    return f;
  };
  if (a.csv) {
    // The log, then after an empty line the result.
    csv_row(out, {"nr", "call", "date", "loc", "mode", "prop", "qrb"});
    write_made(out, kon.size(), [&](std::size_t i, std::string& buf) {
      const StatRecord r = record_of(fields(i));
      add_csv_row(buf, {std::to_string(i + 1), trim(r.call), iso(r.datum), trim(r.loc), trim(r.mode), trim(r.prop),
                        std::to_string(r.dist)});
    });
    out << "\n";
    csv_row(out, {"qso_points", "squares", "total_points"});
    csv_row(out, {std::to_string(points), std::to_string(squares), std::to_string(points * squares)});
    return;
  }
  write_lines(out, contest_result(static_cast<int>(points), squares, true));
  // The running number widens the log as the calls need it.
  const int number = std::max(3, digits(points));
  // For 1500 calls `number` is 4, so "NR." gets one blank more and the rule is 57 long.
  // append_contest_line gets the same width to keep the columns under their titles.
  out << "\nNR." << std::string(static_cast<std::size_t>(number - 3), ' ')
      << "  CALL         DATE       LOC      MODE   PROP   QRB\n"
      << std::string(static_cast<std::size_t>(53 + number), '-') << "\n";
  write_made(out, kon.size(), [&](std::size_t i, std::string& buf) {
    std::string line;
    append_contest_line(line, static_cast<int>(i) + 1, fields(i), number);
    add_line(buf, line);
  });
}

// A name other than the four tested ends in the contest report, so a new report needs its own
// branch before the last else.
void report(const ReportRequest& a, const StatRows& rows, std::ostream& out) {
  if (a.report == "countries") {
    const CountryCounts c = country_counts(rows);
    if (a.csv) {
      std::vector<std::size_t> at(c.codes.size());
      for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
      write_count_rows(out, c.qsos, c.codes, at, "WAE");
      return;
    }
    const CountWidths w = fitted_country_widths(c);
    out << count_titles(" WAE", 5, w) << "\n";
    write_lines(out, country_lines(c, w));
    if (c.without_country > 0) out << without_country(c, rows.not_in_log()) << "\n";
  } else if (a.report == "squares") {
    const SquareCounts c = square_counts(rows);
    if (a.csv) {
      // worked_squares gives indexes into the count columns, which start at 0, while
      // grid_square_name takes square numbers from 1, hence the + 1 for the name but not for the
      // counts.
      const std::vector<std::size_t> at = worked_squares(c);
      std::vector<std::string> names;
      for (std::size_t i : at) names.push_back(grid_square_name(static_cast<int>(i) + 1));
      write_count_rows(out, c.qsos, names, at, "SQUARE");
      return;
    }
    const CountWidths w = fitted_square_widths(c);
    out << count_titles(" LOCATOR", 4, w) << "\n";
    write_lines(out, square_lines(c, w));
  } else if (a.report == "months") {
    const MonthCounts c = month_counts(rows, a.minimum);
    if (a.csv) {
      csv_row(out, {"month", "TR", "AU", "ES", "MS", "TOTAL"});
      for (std::size_t m = 0; m < 12; ++m) {
        std::vector<std::string> fields = {std::to_string(m + 1)};
        for (Column col : kColumns) fields.push_back(std::to_string(c.months.column(col)[m]));
        csv_row(out, fields);
      }
      // These three rows follow months 1 to 12 and carry the mode's name in the month column. The
      // five values of each array have to stand in the order of the header's TR, AU, ES, MS,
      // TOTAL.
      const std::pair<const char*, const std::array<long, 5>*> modes[] = {{"CW", &c.cw}, {"SSB", &c.ssb}, {"ALL", &c.all}};
      for (const auto& [name, v] : modes) {
        std::vector<std::string> fields = {name};
        for (long n : *v) fields.push_back(std::to_string(n));
        csv_row(out, fields);
      }
      return;
    }
    write_lines(out, month_screen(c, true));
  } else if (a.report == "qsos") {
    write_qso_list(a, rows, out);
  } else {
    write_contest(a, rows, out);
  }
}

// The log's two tables, open for reading under their shared locks, beside
// a program that writes the log: both tables as they were at one moment of
// it. Each is checked for the fields the log has before a record is read.
struct OpenLog {
  // Held by pointer so that its address stays the same when the OpenLog is moved. It is declared
  // before the tables opened through it, so it is destroyed after them.
  std::unique_ptr<table::SharedReads> fs = std::make_unique<table::SharedReads>();
  std::unique_ptr<table::Table> calls, qsos;
};

OpenLog open_log(const std::string& dir) {
  OpenLog log;
  table::SharedReads& fs = *log.fs;
  const Where where{"STATS", 0, {}};
  table::Site site{&where};
  auto open = [&](const schema::TableDef& def) {
    const std::string name = table::in_dir(dir, def.file), path = fs.resolve(name);
    // A missing file is caught before the open, with ENOENT given by hand as the reason. Other
    // failures carry the error that Table::open reports.
    if (!fs.exists(path)) table::raise(site, ErrorClass::open, "open error", name, ENOENT);
    table::Table::Opened o = table::Table::open(fs, path, site);
    if (o.error) throw Error(*o.error);
    if (!o.table) table::raise(site, ErrorClass::open, "open error", name);
    schema::check_fields(*o.table, def, name, site);
    return std::move(o.table);
  };
  log.calls = open(schema::kCalls);
  log.qsos = open(schema::kQso);
  return log;
}

}  // namespace

// The log is declared before the rows, so it outlives them: report still reads fields from the
// tables while it writes. A table that cannot be opened throws before anything reaches `out`.
void write_report(const ReportRequest& r, std::ostream& out) {
  const OpenLog log = open_log(r.dir);
  StatRows rows(*log.calls, *log.qsos, r.locator, r.year);
  report(r, rows, out);
}

void write_map(const ReportRequest& r, std::ostream& out) {
  const OpenLog log = open_log(r.dir);
  // The StatRows object is a temporary that ends with this statement, so the picture is drawn from
  // the finished map alone. The line on `out` follows the file, so a throw while writing leaves it
  // unsaid.
  const SquareMap map = square_map(square_counts(StatRows(*log.calls, *log.qsos, r.locator, r.year)), r.locator);
  write_svg_file(table::posix_file_system(), r.svg, map);
  out << "veldora: " << map.squares.size() << " worked squares drawn into " << r.svg << "\n";
}

}  // namespace veldora::stats
