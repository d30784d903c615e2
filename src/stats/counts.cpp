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

void clear_tables(state::Globals& G) {
  G.L_QSO.assign(600, std::string());
  G.L_WAE.assign(60, std::string(5, ' '));
  for (auto* a : {&G.WAE_TR, &G.WAE_AU, &G.WAE_ES, &G.WAE_MS, &G.WAE_GES}) a->assign(kSquares, 0);
  G.WAE_OHNE = 0;
}

namespace {

void count_at(state::Globals& G, std::size_t i, std::string_view prop) {
  for (auto* a : {&G.WAE_TR, &G.WAE_AU, &G.WAE_ES, &G.WAE_MS, &G.WAE_GES})
    if (a->size() <= i) a->resize(std::max(i + 1, a->size() * 2), 0);
  G.WAE_GES[i] += 1;
  switch (prop_column(prop)) {
    case 0: G.WAE_TR[i] += 1; break;
    case 1: G.WAE_AU[i] += 1; break;
    case 2: G.WAE_ES[i] += 1; break;
    case 3: G.WAE_MS[i] += 1; break;
    default: break;
  }
}

// The four propagation columns (a count or 5 blanks each) and the total.
std::string count_columns(const state::Globals& G, std::size_t i) {
  std::string s;
  for (const auto* a : {&G.WAE_TR, &G.WAE_AU, &G.WAE_ES, &G.WAE_MS}) {
    const long n = static_cast<long>((*a)[i]);
    s += n == 0 ? std::string(5, ' ') : figure(n, 3) + "  ";
  }
  return s + figure(static_cast<long>(G.WAE_GES[i]), 4);
}

}  // namespace

CountryCounter::CountryCounter(state::Globals& G) : G_(G) {
  while (rows_ < static_cast<int>(G.L_WAE.size()) && !blank(G.L_WAE[static_cast<std::size_t>(rows_)])) ++rows_;
}

void CountryCounter::add(std::string_view wae, std::string_view prop) {
  if (wae.substr(0, 2) == "MM") return;
  if (blank(wae)) {
    ++G_.WAE_OHNE;
    return;
  }
  if (last_ >= 0 && wae.size() == 5 && G_.L_WAE[static_cast<std::size_t>(last_)] == wae) {
    count_at(G_, static_cast<std::size_t>(last_), prop);
    return;
  }
  const std::string code = padded(wae, 5);
  if (last_ < 0 || G_.L_WAE[static_cast<std::size_t>(last_)] != code) {
    last_ = -1;
    for (int r = 0; r < rows_ && last_ < 0; ++r)
      if (G_.L_WAE[static_cast<std::size_t>(r)] == code) last_ = r;
    if (last_ < 0) {
      // Every country gets a row: the row list grows past its first 60.
      last_ = rows_++;
      if (G_.L_WAE.size() < static_cast<std::size_t>(rows_)) G_.L_WAE.resize(static_cast<std::size_t>(rows_) * 2, std::string(5, ' '));
      G_.L_WAE[static_cast<std::size_t>(last_)] = code;
    }
  }
  count_at(G_, static_cast<std::size_t>(last_), prop);
}

bool count_square(state::Globals& G, std::string_view loc, std::string_view prop) {
  const int d = INDEX_LOC(loc);
  if (d == 0) return false;
  count_at(G, static_cast<std::size_t>(d - 1), prop);
  return true;
}

std::vector<std::string> country_lines(const state::Globals& G) {
  std::vector<std::string> lines;
  for (std::size_t n = 0; n < G.L_WAE.size() && !blank(G.L_WAE[n]); ++n)
    // The row number takes the line's leading blank from 100 on.
    lines.push_back(figure(static_cast<long>(n + 1), 3) + ") " + G.L_WAE[n] + " " + count_columns(G, n) + " ");
  return lines;
}

std::vector<std::string> square_lines(const state::Globals& G) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kSquares) && i < G.WAE_GES.size(); ++i) {
    if (G.WAE_GES[i] <= 0) continue;
    lines.push_back(figure(static_cast<long>(lines.size() + 1), 4) + ") " + LOC_INDEX(static_cast<int>(i) + 1) + " " +
                    count_columns(G, i));
  }
  return lines;
}

void keep_lines(state::Globals& G, const std::vector<std::string>& lines) {
  G.L_QSO = lines;
  G.L_QSO.resize(std::max<std::size_t>(600, lines.size() + 1));
}

int worked_squares(const state::Globals& G) {
  int n = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kSquares) && i < G.WAE_GES.size(); ++i)
    if (G.WAE_GES[i] > 0) ++n;
  return n;
}

// --- the month table

void clear_months(state::Globals& G, MonthTotals& t) {
  for (auto* a : {&G.TR, &G.AU, &G.ES, &G.MS, &G.GES}) a->assign(12, 0);
  t = MonthTotals{};
}

namespace {

bool is_cw(std::string_view mode) { return mode.substr(0, 2) == "CW"; }
bool is_ssb(std::string_view mode) { return mode.substr(0, 3) == "SSB"; }

std::vector<double>& month_array(state::Globals& G, int p) {
  switch (p) {
    case 0: return G.TR;
    case 1: return G.AU;
    case 2: return G.ES;
    case 3: return G.MS;
    default: return G.GES;
  }
}
const std::vector<double>& month_array(const state::Globals& G, int p) {
  return month_array(const_cast<state::Globals&>(G), p);
}

// Row 8 of the screen: CW, SSB, all for TR, AU, ES, MS and all propagations.
constexpr int kTotalCol[5][3] = {{13, 18, 23}, {28, 32, 36}, {40, 44, 48}, {52, 56, 60}, {64, 69, 74}};
constexpr int kTotalDigits[5] = {4, 3, 3, 3, 4};
// The month rows: TR, AU, ES, MS, all.
constexpr int kMonthCol[5] = {20, 32, 44, 56, 70};
constexpr int kMonthDigits[5] = {3, 3, 3, 3, 4};

}  // namespace

bool count_month(state::Globals& G, MonthTotals& t, Date datum, std::string_view mode, std::string_view prop,
                 int dist, double TR_QRB) {
  const int m = datum.empty() ? 0 : datum.month();
  const int p = prop_column(prop);
  if (m == 0 || (p == 0 && dist < TR_QRB)) return false;
  const bool cw = is_cw(mode), ssb = is_ssb(mode);
  for (int col : {4, p}) {
    if (col < 0) continue;
    t.GES[static_cast<std::size_t>(col)] += 1;
    if (cw) t.CW[static_cast<std::size_t>(col)] += 1;
    if (ssb) t.SSB[static_cast<std::size_t>(col)] += 1;
    month_array(G, col)[static_cast<std::size_t>(m - 1)] += 1;
  }
  return true;
}

std::vector<PlacedFigure> month_figures(const state::Globals& G, const MonthTotals& t) {
  std::vector<PlacedFigure> out;
  for (std::size_t c = 0; c < 5; ++c) {
    const int d = kTotalDigits[c];
    out.push_back({{8, kTotalCol[c][0], d}, t.CW[c]});
    out.push_back({{8, kTotalCol[c][1], d}, t.SSB[c]});
    out.push_back({{8, kTotalCol[c][2], d}, t.GES[c]});
    for (int m = 1; m <= 12; ++m)
      out.push_back({{9 + m, kMonthCol[c], kMonthDigits[c]},
                     static_cast<long>(month_array(G, static_cast<int>(c))[static_cast<std::size_t>(m - 1)])});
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

std::vector<std::string> month_screen(const state::Globals& G, const MonthTotals& t) {
  std::vector<std::string> rows = month_frame();
  auto place = [&rows](const PlacedFigure& f) {
    if (f.value == 0) return;
    rows[static_cast<std::size_t>(f.at.row - 3)].replace(static_cast<std::size_t>(f.at.col - 1),
                                                        static_cast<std::size_t>(f.at.digits), figure(f.value, f.at.digits));
  };
  for (const auto& f : month_figures(G, t)) place(f);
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
  out += "  ";
  out += figure(r.dist, 4);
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

std::string contest_line(int II, const StatRecord& r) {
  std::string date;
  append_date(date, r.datum);
  return figure(II, 3) + "  " + padded(r.call, 10) + "   " + date + "   " + padded(r.loc, 6) + "   " +
         padded(r.mode, 3) + "    " + padded(r.prop, 2) + "     " + figure(r.dist, 4);
}

}  // namespace veldora::stats
