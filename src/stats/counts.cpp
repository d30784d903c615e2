#include "stats/counts.h"

#include <algorithm>

#include "base/cp437.h"
#include "stats/square_index.h"

namespace veldora::stats {

int prop_column(std::string_view prop) {
  static constexpr std::string_view kProps[] = {"TR", "AU", "ES", "MS"};
  for (int i = 0; i < 4; ++i)
    if (prop.substr(0, 2) == kProps[i]) return i;
  return -1;
}

std::string figure(long n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

int digits(long n) { return static_cast<int>(std::to_string(n).size()); }

std::string widened(std::string row, std::vector<Widening> places) {
  // From the right, so that the places to the left stay where they are.
  std::sort(places.begin(), places.end(), [](const Widening& a, const Widening& b) { return a.at > b.at; });
  static const std::string kLines = cp437("═─") + "=";
  for (const Widening& p : places) {
    if (p.extra <= 0 || p.at > row.size()) continue;
    const char c = p.at < row.size() ? row[p.at] : ' ';
    row.insert(p.at, static_cast<std::size_t>(p.extra), kLines.find(c) != std::string::npos ? c : ' ');
  }
  return row;
}

void clear_tables(StatisticsState& st) {
  st.table_lines.assign(600, std::string());
  st.country_codes.assign(60, std::string(5, ' '));
  for (auto* a : {&st.count_tr, &st.count_au, &st.count_es, &st.count_ms, &st.count_total}) a->assign(kSquares, 0);
  st.qsos_without_country = 0;
}

namespace {

void count_at(StatisticsState& st, std::size_t i, std::string_view prop) {
  for (auto* a : {&st.count_tr, &st.count_au, &st.count_es, &st.count_ms, &st.count_total})
    if (a->size() <= i) a->resize(std::max(i + 1, a->size() * 2), 0);
  st.count_total[i] += 1;
  switch (prop_column(prop)) {
    case 0: st.count_tr[i] += 1; break;
    case 1: st.count_au[i] += 1; break;
    case 2: st.count_es[i] += 1; break;
    case 3: st.count_ms[i] += 1; break;
    default: break;
  }
}

// The four propagation columns (a count or blanks each, and two blanks)
// and the total.
std::string count_columns(const StatisticsState& st, std::size_t i, const CountWidths& w) {
  std::string s;
  for (const auto* a : {&st.count_tr, &st.count_au, &st.count_es, &st.count_ms}) {
    const long n = static_cast<long>((*a)[i]);
    s += n == 0 ? std::string(static_cast<std::size_t>(w.prop) + 2, ' ') : figure(n, w.prop) + "  ";
  }
  return s + figure(static_cast<long>(st.count_total[i]), w.total);
}

// The rows of the country table, or the squares with a QSO.
std::vector<std::size_t> country_rows(const StatisticsState& st) {
  std::vector<std::size_t> rows;
  for (std::size_t n = 0; n < st.country_codes.size() && !blank(st.country_codes[n]); ++n) rows.push_back(n);
  return rows;
}
std::vector<std::size_t> square_rows(const StatisticsState& st) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < st.count_total.size(); ++i)
    if (st.count_total[i] > 0) rows.push_back(i);
  return rows;
}

CountWidths fitted(const StatisticsState& st, const std::vector<std::size_t>& rows, CountWidths w) {
  w.number = std::max(w.number, digits(static_cast<long>(rows.size())));
  for (std::size_t i : rows) {
    for (const auto* a : {&st.count_tr, &st.count_au, &st.count_es, &st.count_ms})
      w.prop = std::max(w.prop, digits(static_cast<long>((*a)[i])));
    w.total = std::max(w.total, digits(static_cast<long>(st.count_total[i])));
  }
  return w;
}

}  // namespace

CountryCounter::CountryCounter(StatisticsState& st) : st_(st) {
  while (rows_ < static_cast<int>(st.country_codes.size()) && !blank(st.country_codes[static_cast<std::size_t>(rows_)])) ++rows_;
}

void CountryCounter::add(std::string_view wae, std::string_view prop) {
  if (wae.substr(0, 2) == "MM") return;
  if (blank(wae)) {
    ++st_.qsos_without_country;
    return;
  }
  if (last_ >= 0 && wae.size() == 5 && st_.country_codes[static_cast<std::size_t>(last_)] == wae) {
    count_at(st_, static_cast<std::size_t>(last_), prop);
    return;
  }
  const std::string code = padded(wae, 5);
  if (last_ < 0 || st_.country_codes[static_cast<std::size_t>(last_)] != code) {
    last_ = -1;
    for (int r = 0; r < rows_ && last_ < 0; ++r)
      if (st_.country_codes[static_cast<std::size_t>(r)] == code) last_ = r;
    if (last_ < 0) {
      // Every country gets a row: the row list grows past its first 60.
      last_ = rows_++;
      if (st_.country_codes.size() < static_cast<std::size_t>(rows_)) st_.country_codes.resize(static_cast<std::size_t>(rows_) * 2, std::string(5, ' '));
      st_.country_codes[static_cast<std::size_t>(last_)] = code;
    }
  }
  count_at(st_, static_cast<std::size_t>(last_), prop);
}

bool count_square(StatisticsState& st, std::string_view loc, std::string_view prop) {
  const int n = grid_square(loc);
  if (n == 0) return false;
  count_at(st, static_cast<std::size_t>(n - 1), prop);
  return true;
}

std::vector<std::string> country_lines(const StatisticsState& st, CountWidths w) {
  std::vector<std::string> lines;
  for (std::size_t n : country_rows(st))
    // The row number takes the line's leading blank from 100 on.
    lines.push_back(figure(static_cast<long>(n + 1), w.number) + ") " + st.country_codes[n] + " " + count_columns(st, n, w) + " ");
  return lines;
}

std::vector<std::string> square_lines(const StatisticsState& st, CountWidths w) {
  std::vector<std::string> lines;
  for (std::size_t i : square_rows(st))
    lines.push_back(figure(static_cast<long>(lines.size() + 1), w.number) + ") " +
                    grid_square_name(static_cast<int>(i) + 1) + " " + count_columns(st, i, w));
  return lines;
}

CountWidths fitted_country_widths(const StatisticsState& st) { return fitted(st, country_rows(st), kCountryWidths); }
CountWidths fitted_square_widths(const StatisticsState& st) { return fitted(st, square_rows(st), kSquareWidths); }

std::string count_titles(std::string_view label, int name, CountWidths w) {
  // The line number, ") ", the country or square and a blank come before
  // the first figure.
  std::string s(label);
  s.resize(static_cast<std::size_t>(w.number + 3 + name), ' ');
  for (const char* p : {"TR", "AU", "ES", "MS"}) s += std::string(static_cast<std::size_t>(w.prop) - 2, ' ') + p + "  ";
  // TOTAL starts where a 4-digit total starts, and ends with a wider one.
  return s + std::string(static_cast<std::size_t>(std::max(0, w.total - 5)), ' ') + "TOTAL";
}

void keep_lines(StatisticsState& st, const std::vector<std::string>& lines) {
  st.table_lines = lines;
  st.table_lines.resize(std::max<std::size_t>(600, lines.size() + 1));
}

int contest_squares(const StatisticsState& st) {
  int n = 0;
  for (std::size_t i : square_rows(st))
    if (contest_square_number(grid_square_name(static_cast<int>(i) + 1)) != 0) ++n;
  return n;
}

// --- the month table

void clear_months(StatisticsState& st, MonthTotals& t) {
  for (auto* a : {&st.month_tr, &st.month_au, &st.month_es, &st.month_ms, &st.month_total}) a->assign(12, 0);
  t = MonthTotals{};
}

namespace {

bool is_cw(std::string_view mode) { return mode.substr(0, 2) == "CW"; }
bool is_ssb(std::string_view mode) { return mode.substr(0, 3) == "SSB"; }

std::vector<double>& month_array(StatisticsState& st, int p) {
  switch (p) {
    case 0: return st.month_tr;
    case 1: return st.month_au;
    case 2: return st.month_es;
    case 3: return st.month_ms;
    default: return st.month_total;
  }
}
const std::vector<double>& month_array(const StatisticsState& st, int p) {
  return month_array(const_cast<StatisticsState&>(st), p);
}

// Row 8 of the screen: CW, SSB, all for TR, AU, ES, MS and all propagations.
constexpr int kTotalCol[5][3] = {{13, 18, 23}, {28, 32, 36}, {40, 44, 48}, {52, 56, 60}, {64, 69, 74}};
constexpr int kTotalDigits[5] = {4, 3, 3, 3, 4};
// The month rows: TR, AU, ES, MS, all.
constexpr int kMonthCol[5] = {20, 32, 44, 56, 70};
constexpr int kMonthDigits[5] = {3, 3, 3, 3, 4};

}  // namespace

bool count_month(StatisticsState& st, MonthTotals& t, Date datum, std::string_view mode, std::string_view prop,
                 int dist, double minimum) {
  const int m = datum.empty() ? 0 : datum.month();
  const int p = prop_column(prop);
  if (m == 0 || (p == 0 && dist < minimum)) return false;
  const bool cw = is_cw(mode), ssb = is_ssb(mode);
  for (int col : {4, p}) {
    if (col < 0) continue;
    t.all[static_cast<std::size_t>(col)] += 1;
    if (cw) t.cw[static_cast<std::size_t>(col)] += 1;
    if (ssb) t.ssb[static_cast<std::size_t>(col)] += 1;
    month_array(st, col)[static_cast<std::size_t>(m - 1)] += 1;
  }
  return true;
}

std::vector<PlacedFigure> month_figures(const StatisticsState& st, const MonthTotals& t) {
  std::vector<PlacedFigure> out;
  for (std::size_t c = 0; c < 5; ++c) {
    const int d = kTotalDigits[c];
    out.push_back({{8, kTotalCol[c][0], d}, t.cw[c]});
    out.push_back({{8, kTotalCol[c][1], d}, t.ssb[c]});
    out.push_back({{8, kTotalCol[c][2], d}, t.all[c]});
    for (int m = 1; m <= 12; ++m)
      out.push_back({{9 + m, kMonthCol[c], kMonthDigits[c]},
                     static_cast<long>(month_array(st, static_cast<int>(c))[static_cast<std::size_t>(m - 1)])});
  }
  return out;
}

std::vector<std::string> month_frame() {
  static const char* kNames[] = {"Januar", "Februar", "März",   "April",   "Mai",      "Juni",
                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  std::vector<std::string> rows = {
      cp437("╔══════════╤══════════════╤═══════════╤═══════════╤═══════════╤══════════════╗"),
      cp437("║ PROP     │      TR      │    AU     │    ES     │    MS     │     TOTAL    ║"),
      cp437("╟──────────┼──────────────┼───────────┼───────────┼───────────┼──────────────╢"),
      cp437("║      Mode│ CW   SSB GES │CW  SSB GES│CW  SSB GES│CW  SSB GES│CW   SSB  GES ║"),
      cp437("╟──────────┼────┬────┬────┼───┬───┬───┼───┬───┬───┼───┬───┬───┼────┬────┬────╢"),
      cp437("║      QSOs│    │    │    │   │   │   │   │   │   │   │   │   │    │    │    ║"),
      cp437("╟──────────┼────┴────┴────┼───┴───┴───┼───┴───┴───┼───┴───┴───┼────┴────┴────╢"),
  };
  const std::string bar = cp437("│");
  for (const char* name : kNames) {
    std::string n = cp437(name);
    n.resize(9, ' ');
    rows.push_back(cp437("║ ") + n + bar + std::string(14, ' ') + bar + std::string(11, ' ') + bar +
                   std::string(11, ' ') + bar + std::string(11, ' ') + bar + std::string(14, ' ') + cp437("║"));
  }
  rows.push_back(cp437("╚══════════╧══════════════╧═══════════╧═══════════╧═══════════╧══════════════╝"));
  return rows;
}

std::vector<std::string> month_screen(const StatisticsState& st, const MonthTotals& t, bool fit) {
  const std::vector<PlacedFigure> figures = month_figures(st, t);
  // Every cell grows by as many digits as the widest figure lacks: the
  // blanks go in at the start of each cell, in every row of the frame.
  int extra = 0;
  if (fit)
    for (const auto& f : figures) extra = std::max(extra, digits(f.value) - f.at.digits);
  std::vector<Widening> cells;
  for (const auto& cols : kTotalCol)
    for (int c : cols) cells.push_back({static_cast<std::size_t>(c - 1), extra});
  std::vector<std::string> rows;
  for (const std::string& row : month_frame()) rows.push_back(widened(row, cells));
  for (const auto& f : figures) {
    if (f.value == 0) continue;
    // A figure keeps its right end in its cell: it moves by the blanks put
    // in before that end and takes as many more digits.
    const std::size_t end = static_cast<std::size_t>(f.at.col + f.at.digits - 2);
    std::size_t moved = 0;
    for (const auto& w : cells) moved += w.at <= end ? static_cast<std::size_t>(extra) : 0;
    const int width = f.at.digits + extra;
    rows[static_cast<std::size_t>(f.at.row - 3)].replace(end + moved + 1 - static_cast<std::size_t>(width),
                                                        static_cast<std::size_t>(width), figure(f.value, width));
  }
  return rows;
}

// --- the printed lists

namespace {

void append_padded(std::string& out, std::string_view v, std::size_t width) {
  const std::size_t n = std::min(v.size(), width);
  out.append(v.data(), n);
  out.append(width - n, ' ');
}

void append_two(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

// dd.mm.yy; blanks with the points in place for the empty date.
void append_date(std::string& out, Date d) {
  if (d.empty()) {
    out += "  .  .  ";
    return;
  }
  append_two(out, d.day());
  out += '.';
  append_two(out, d.month());
  out += '.';
  append_two(out, d.year() % 100);
}

}  // namespace

void append_qso_list_line(std::string& out, const StatRecord& r) {
  append_date(out, r.datum);
  out += "  ";
  append_padded(out, r.call, 10);
  out += "  ";
  append_padded(out, r.mode, 3);
  out += "  ";
  append_padded(out, r.loc, 6);
  // DIST has 5 digits; the fifth takes the second blank after the
  // locator, so that nearer QSOs print as they always have.
  out += " ";
  out += figure(r.dist, 5);
  out += "  ";
  append_padded(out, r.prop, 2);
}

std::string qso_list_line(const StatRecord& r) {
  std::string s;
  s.reserve(44);
  append_qso_list_line(s, r);
  return s;
}

bool on_qso_list(const StatRecord& r, std::string_view prop, double minimum) {
  if (r.dist < minimum) return false;
  return blank(prop) || r.prop.view() == padded(prop, 2);
}

std::string contest_line(int number, const StatRecord& r, int digits) {
  std::string date;
  append_date(date, r.datum);
  return figure(number, digits) + "  " + padded(r.call, 10) + "   " + date + "   " + padded(r.loc, 6) + "   " +
         padded(r.mode, 3) + "    " + padded(r.prop, 2) + "    " + figure(r.dist, 5);
}

}  // namespace veldora::stats
