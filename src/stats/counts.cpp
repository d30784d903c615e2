/*
 * Counts QSOs by country, by grid square and by month, and sets the counts and the single QSOs as
 * text for screen and printer. Counting takes either records in memory or stored rows; rows are
 * counted in pieces, each into its own counter, and merged by addition. A QSO whose propagation is
 * none of the four known ones enters the total alone, so the four columns can add up to less than
 * it. The text side works on one byte per screen column and on given widths, which can be fitted
 * to the counts first.
 */
#include "stats/counts.h"

#include <algorithm>
#include <cstring>

#include "base/cp437.h"
#include "base/parallel.h"
#include "schema/qso_modes.h"
#include "stats/square_index.h"
#include "table/key_sort.h"

namespace veldora::stats {

// Only the first two characters decide, and in capitals: "TR" and "TRX" both give tr, while "tr"
// and "T" give other.
Propagation propagation_of(std::string_view prop) {
  if (prop.size() < 2) return Propagation::other;
  switch (prop[0] << 8 | prop[1]) {
    case 'T' << 8 | 'R': return Propagation::tr;
    case 'A' << 8 | 'U': return Propagation::au;
    case 'E' << 8 | 'S': return Propagation::es;
    case 'M' << 8 | 'S': return Propagation::ms;
    default: return Propagation::other;
  }
}

const std::vector<long>& PropagationCounts::column(Column c) const {
  switch (c) {
    case Column::tr: return tr;
    case Column::au: return au;
    case Column::es: return es;
    case Column::ms: return ms;
    case Column::total: break;
  }
  return total;
}

void PropagationCounts::add(std::size_t row, Propagation p) {
  // The five columns always grow together and keep one length. Doubling can leave spare rows of
  // zeros: row 10 added to 10 rows makes 20, so the length is no count of the rows in use.
  if (total.size() <= row)
    for (auto* c : {&tr, &au, &es, &ms, &total}) c->resize(std::max(row + 1, total.size() * 2), 0);
  total[row] += 1;
  switch (p) {
    case Propagation::tr: tr[row] += 1; break;
    case Propagation::au: au[row] += 1; break;
    case Propagation::es: es[row] += 1; break;
    case Propagation::ms: ms[row] += 1; break;
    case Propagation::other: break;
  }
}

void PropagationCounts::merge(const PropagationCounts& o) {
  // The shorter side counts as zeros beyond its end; when this one is longer, its extra rows stay
  // unchanged.
  if (total.size() < o.total.size())
    for (auto* c : {&tr, &au, &es, &ms, &total}) c->resize(o.total.size(), 0);
  for (std::size_t i = 0; i < o.total.size(); ++i) {
    tr[i] += o.tr[i];
    au[i] += o.au[i];
    es[i] += o.es[i];
    ms[i] += o.ms[i];
    total[i] += o.total[i];
  }
}

// The result is exactly width characters long, which keeps the columns after it in line: 42 in 4
// places gives two blanks and 42, and 12345 gives four asterisks.
std::string figure(long n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

int digits(long n) { return static_cast<int>(std::to_string(n).size()); }

// Inserts characters before the given offsets, all of which refer to the row as it was passed in.
std::string widened(std::string row, std::vector<Widening> places) {
  // From the right, so that the places to the left stay where they are.
  std::sort(places.begin(), places.end(), [](const Widening& a, const Widening& b) { return a.at > b.at; });
  static const std::string kLines = cp437("═─") + "=";
  for (const Widening& p : places) {
    // An offset equal to the row's length appends; one beyond it is ignored.
    if (p.extra <= 0 || p.at > row.size()) continue;
    // A rule or underline is continued with its own character, so that horizontal lines stay
    // unbroken; at any other character blanks go in.
    const char c = p.at < row.size() ? row[p.at] : ' ';
    row.insert(p.at, static_cast<std::size_t>(p.extra), kLines.find(c) != std::string::npos ? c : ' ');
  }
  return row;
}

namespace {

// The four propagation columns (a count or blanks each, and two blanks)
// and the total.
std::string count_columns(const PropagationCounts& c, std::size_t i, const CountWidths& w) {
  std::string s;
  for (Column col : kPropagationColumns) {
    const long n = c.column(col)[i];
    // A zero is left blank at the same width as a figure with its gap, so the columns stay
    // aligned. The total is printed even when it is zero.
    s += n == 0 ? std::string(static_cast<std::size_t>(w.prop) + 2, ' ') : figure(n, w.prop) + "  ";
  }
  return s + figure(c.total[i], w.total);
}

// The rows are bounded by the codes, because the counts beside them may hold spare rows at the
// end.
std::vector<std::size_t> country_rows(const CountryCounts& c) {
  std::vector<std::size_t> rows(c.codes.size());
  for (std::size_t n = 0; n < rows.size(); ++n) rows[n] = n;
  return rows;
}

// Starts from the widths given and only raises them. The line number is fitted to the number of
// rows: 1000 rows need 4 digits.
CountWidths fitted(const PropagationCounts& c, const std::vector<std::size_t>& rows, CountWidths w) {
  w.number = std::max(w.number, digits(static_cast<long>(rows.size())));
  for (std::size_t i : rows) {
    for (Column col : kPropagationColumns) w.prop = std::max(w.prop, digits(c.column(col)[i]));
    w.total = std::max(w.total, digits(c.total[i]));
  }
  return w;
}

}  // namespace

// Appends a finished row without looking for the code, so each country may be handed over just
// once. It must not follow add() on the same counter: spare rows left there would put the pushed
// counts out of step with the codes.
void CountryCounter::add_counted(std::string_view wae, const PropagationCounts& counted, std::size_t row) {
  // Codes beginning with MM are dropped entirely; they do not count as QSOs without a country
  // either.
  if (wae.substr(0, 2) == "MM") return;
  if (blank(wae)) {
    counts_.without_country += static_cast<int>(counted.total[row]);
    return;
  }
  counts_.codes.push_back(padded(wae, 5));
  PropagationCounts& q = counts_.qsos;
  q.tr.push_back(counted.tr[row]);
  q.au.push_back(counted.au[row]);
  q.es.push_back(counted.es[row]);
  q.ms.push_back(counted.ms[row]);
  q.total.push_back(counted.total[row]);
}

void CountryCounter::add(std::string_view wae, std::string_view prop) {
  if (wae.substr(0, 2) == "MM") return;
  if (blank(wae)) {
    ++counts_.without_country;
    return;
  }
  std::vector<std::string>& codes = counts_.codes;
  // The row used last is tried first, without building a padded string. Input grouped by country
  // takes this way for nearly every QSO.
  if (last_ >= 0 && wae.size() == 5 && codes[static_cast<std::size_t>(last_)] == wae) {
    counts_.qsos.add(static_cast<std::size_t>(last_), propagation_of(prop));
    return;
  }
  const std::string code = padded(wae, 5);
  if (last_ < 0 || codes[static_cast<std::size_t>(last_)] != code) {
    const auto found = std::find(codes.begin(), codes.end(), code);
    // The row number is taken before push_back, which may invalidate the iterator. For a new code
    // it equals the old size, which is the index the code then gets.
    last_ = static_cast<int>(found - codes.begin());
    // Every country gets a row.
    if (found == codes.end()) codes.push_back(code);
  }
  counts_.qsos.add(static_cast<std::size_t>(last_), propagation_of(prop));
}

// A locator that yields no square returns false and changes nothing. Square numbers start at 1,
// rows at 0.
bool SquareCounts::add(std::string_view loc, std::string_view prop) {
  const int n = grid_square(loc);
  if (n == 0) return false;
  qsos.add(static_cast<std::size_t>(n - 1), propagation_of(prop));
  return true;
}

CountryCounts country_counts(const std::vector<StatRecord>& records) {
  // In the order of WAE.STA: country, then call (a stable sort).
  std::vector<char> keys(records.size() * 15);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The fields are held padded to their widths.
    std::memcpy(keys.data() + i * 15, records[i].wae.data(), 5);
    std::memcpy(keys.data() + i * 15 + 5, records[i].call.data(), 10);
  }
  // The counter makes rows in the order in which it first meets the codes, so feeding it in sorted
  // order is what sorts the table.
  CountryCounter counter;
  for (std::uint32_t i : table::sort_keys(keys.data(), 15, records.size())) counter.add(records[i].wae, records[i].prop);
  return counter.take();
}

SquareCounts square_counts(const std::vector<StatRecord>& records) {
  SquareCounts c;
  for (const auto& r : records) c.add(r.loc, r.prop);
  return c;
}

MonthCounts month_counts(const std::vector<StatRecord>& records, double minimum) {
  MonthCounts c;
  for (const auto& r : records) c.add(r, minimum);
  return c;
}

namespace {

// The propagation of a row, from its stored text.
Propagation row_propagation(const StatRows& rows, const StatRow& r) {
  // The stored text has a fixed width and is not taken as terminated, so the view is cut to at
  // most two bytes.
  return propagation_of(std::string_view(rows.prop(r), std::min<std::size_t>(rows.prop_width(r), 2)));
}

}  // namespace

namespace {

// Counts of the rows made a piece each side by side, then added up: the
// same figures as one pass, in a fraction of the time, since each row
// waits for its call record's facts.
template <class Counts, class Count>
Counts counted_in_pieces(const StatRows& rows, Counts first, Count count) {
  const std::vector<StatRow>& v = rows.rows();
  const std::size_t pieces = piece_count(v.size(), 1 << 16);
  // Every piece starts from a copy of first, which must therefore hold zero counts; anything in it
  // would be added once per piece.
  std::vector<Counts> parts(pieces, first);
  // Each piece writes to its own counter and only reads the rows, so the pieces need no lock.
  run_pieces(pieces, [&](std::size_t p) {
    for (std::size_t i = piece_start(v.size(), pieces, p), end = piece_start(v.size(), pieces, p + 1); i < end; ++i) {
      // The hint runs kAhead rows in front of the count and stops at the end of the piece.
      if (i + StatRows::kAhead < end) rows.prefetch(v[i + StatRows::kAhead]);
      count(parts[p], v[i]);
    }
  });
  for (std::size_t p = 1; p < pieces; ++p) parts[0].merge(parts[p]);
  // An element of a vector is not moved by a plain return, hence the explicit move; it spares
  // copying the counts.
  return std::move(parts[0]);
}

}  // namespace

CountryCounts country_counts(const StatRows& rows) {
  // Counted by the countries' numbers, then put in the order of their
  // codes, as WAE.STA gives them.
  const PropagationCounts by_number = counted_in_pieces(rows, PropagationCounts(rows.countries()),
      [&rows](PropagationCounts& c, const StatRow& r) { c.add(rows.country(r), row_propagation(rows, r)); });
  // The counts were sized to the number of countries, so total can be read for every number.
  // Countries without a QSO are left out here.
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < rows.countries(); ++i)
    if (by_number.total[i] > 0) order.push_back(i);
  std::sort(order.begin(), order.end(),
            [&rows](std::uint32_t a, std::uint32_t b) { return std::memcmp(rows.wae(a), rows.wae(b), 5) < 0; });
  CountryCounter counter;
  // Leaving out MM codes and setting aside blank ones happens here, on whole rows: a blank country
  // with 7 QSOs adds 7 to without_country at once.
  for (std::uint32_t i : order) counter.add_counted(std::string_view(rows.wae(i), 5), by_number, i);
  return counter.take();
}

SquareCounts square_counts(const StatRows& rows) {
  SquareCounts c;
  c.qsos = counted_in_pieces(rows, PropagationCounts(kGridSquares), [&rows](PropagationCounts& q, const StatRow& r) {
    // Square number 0 means that the row has no usable locator, and it is not counted.
    if (const int n = rows.square(r)) q.add(static_cast<std::size_t>(n - 1), row_propagation(rows, r));
  });
  return c;
}

MonthCounts month_counts(const StatRows& rows, double minimum) {
  return counted_in_pieces(rows, MonthCounts(), [&rows, minimum](MonthCounts& c, const StatRow& r) {
    // The date is one decimal number: 19950714 / 100 is 199507, and its last two digits give month
    // 7. An empty date of 0 gives month 0, which add_month rejects.
    const int ymd = rows.ymd(r);
    c.add_month(ymd / 100 % 100, std::string_view(rows.mode(r), std::min<std::size_t>(rows.mode_width(r), 3)),
                row_propagation(rows, r), rows.dist(r), minimum);
  });
}

std::vector<std::string> country_lines(const CountryCounts& c, CountWidths w) {
  std::vector<std::string> lines;
  for (std::size_t n : country_rows(c))
    // The row number takes the line's leading blank from 100 on.
    lines.push_back(figure(static_cast<long>(n + 1), w.number) + ") " + c.codes[n] + " " + count_columns(c.qsos, n, w) + " ");
  return lines;
}

std::vector<std::string> square_lines(const SquareCounts& c, CountWidths w) {
  std::vector<std::string> lines;
  // The number on the line is the running position among the worked squares, not the square's own
  // number.
  for (std::size_t i : worked_squares(c))
    lines.push_back(figure(static_cast<long>(lines.size() + 1), w.number) + ") " +
                    grid_square_name(static_cast<int>(i) + 1) + " " + count_columns(c.qsos, i, w));
  return lines;
}

CountWidths fitted_country_widths(const CountryCounts& c) { return fitted(c.qsos, country_rows(c), kCountryWidths); }
CountWidths fitted_square_widths(const SquareCounts& c) { return fitted(c.qsos, worked_squares(c), kSquareWidths); }

std::string count_titles(std::string_view label, int name, CountWidths w) {
  // The line number, ") ", the country or square and a blank come before
  // the first figure.
  std::string s(label);
  // Brings the label to the exact width of the line's start, filling with blanks or cutting it: a
  // number width of 3 and a name of 5 give 11 columns.
  s.resize(static_cast<std::size_t>(w.number + 3 + name), ' ');
  // The two letters end above the last digit of their figures, so w.prop must be at least 2; a
  // smaller width would wrap round in the unsigned subtraction.
  for (const char* p : {"TR", "AU", "ES", "MS"}) s += std::string(static_cast<std::size_t>(w.prop) - 2, ' ') + p + "  ";
  // TOTAL starts where a 4-digit total starts, and ends with a wider one.
  return s + std::string(static_cast<std::size_t>(std::max(0, w.total - 5)), ' ') + "TOTAL";
}

std::vector<std::size_t> worked_squares(const SquareCounts& c) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < c.qsos.rows(); ++i)
    if (c.qsos.total[i] > 0) rows.push_back(i);
  return rows;
}

int contest_squares(const SquareCounts& c) {
  int n = 0;
  // Placeholder
  for (std::size_t i : worked_squares(c))
    if (contest_square_number(grid_square_name(static_cast<int>(i) + 1)) != 0) ++n;
  return n;
}

// --- the month table

namespace {

// Row 8 of the screen: CW, SSB, all for TR, AU, ES, MS and all propagations.
constexpr int kTotalCol[5][3] = {{13, 18, 23}, {28, 32, 36}, {40, 44, 48}, {52, 56, 60}, {64, 69, 74}};
// Indexed by the numeric value of Column, like the other position tables here, so all of them must
// keep the order of that enumeration.
constexpr int kTotalDigits[5] = {4, 3, 3, 3, 4};
// The month rows: TR, AU, ES, MS, all.
constexpr int kMonthCol[5] = {20, 32, 44, 56, 70};
constexpr int kMonthDigits[5] = {3, 3, 3, 3, 4};

}  // namespace

// Returns whether the QSO was counted. An empty date becomes month 0 and so is refused.
bool MonthCounts::add(Date date, std::string_view mode, std::string_view prop, int dist, double minimum) {
  return add_month(date.empty() ? 0 : date.month(), mode, propagation_of(prop), dist, minimum);
}

void MonthCounts::merge(const MonthCounts& o) {
  months.merge(o.months);
  for (std::size_t i = 0; i < cw.size(); ++i) {
    cw[i] += o.cw[i];
    ssb[i] += o.ssb[i];
    all[i] += o.all[i];
  }
}

bool MonthCounts::add_month(int m, std::string_view mode, Propagation p, int dist, double minimum) {
  // The minimum distance applies to tr alone: with a minimum of 500, a tr QSO over 300 is refused
  // while an es QSO over 300 counts. A distance equal to the minimum counts.
  if (m == 0 || (p == Propagation::tr && dist < minimum)) return false;
  const schema::ModeClass mode_class = schema::mode_class(mode);
  months.add(static_cast<std::size_t>(m - 1), p);
  // A mode that is neither cw nor ssb raises only the sum of all modes, so CW and SSB together can
  // be less than GES.
  auto count = [&](Column c) {
    const auto i = static_cast<std::size_t>(c);
    all[i] += 1;
    if (mode_class == schema::ModeClass::cw) cw[i] += 1;
    if (mode_class == schema::ModeClass::ssb) ssb[i] += 1;
  };
  // Each accepted QSO goes into the total column and, when its propagation is known, into that
  // column too.
  count(Column::total);
  if (p != Propagation::other) count(column_of(p));
  return true;
}

// Lists every figure with its screen place, zeros included; month_screen leaves the zeros out when
// it writes them. January stands in row 10, December in row 21.
std::vector<PlacedFigure> month_figures(const MonthCounts& counts) {
  std::vector<PlacedFigure> out;
  for (Column col : kColumns) {
    const auto c = static_cast<std::size_t>(col);
    const int d = kTotalDigits[c];
    out.push_back({{8, kTotalCol[c][0], d}, counts.cw[c]});
    out.push_back({{8, kTotalCol[c][1], d}, counts.ssb[c]});
    out.push_back({{8, kTotalCol[c][2], d}, counts.all[c]});
    for (int m = 1; m <= 12; ++m)
      out.push_back({{9 + m, kMonthCol[c], kMonthDigits[c]}, counts.months.column(col)[static_cast<std::size_t>(m - 1)]});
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
    // Padded after the conversion, when "März" is four bytes long; padding the source text first
    // would count its umlaut as more than one byte. The longest name, September, fills the 9
    // places.
    n.resize(9, ' ');
    rows.push_back(cp437("║ ") + n + bar + std::string(14, ' ') + bar + std::string(11, ' ') + bar +
                   std::string(11, ' ') + bar + std::string(11, ' ') + bar + std::string(14, ' ') + cp437("║"));
  }
  rows.push_back(cp437("╚══════════╧══════════════╧═══════════╧═══════════╧═══════════╧══════════════╝"));
  return rows;
}

std::vector<std::string> month_screen(const MonthCounts& counts, bool fit) {
  const std::vector<PlacedFigure> figures = month_figures(counts);
  // Every cell grows by as many digits as the widest figure lacks: the
  // blanks go in at the start of each cell, in every row of the frame.
  int extra = 0;
  // One extra serves all cells, so the frame stays regular: a single 12345 in a 4-digit cell
  // widens every cell by 1. Without fit such a figure shows as asterisks.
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
    // For the first CW total (column 13, 4 digits) and an extra of 1, the old end is offset 15.
    // One cell starts at or before it, so the figure moves by 1, and its 5 places start at 15 + 1
    // + 1 - 5 = 12.
    std::size_t moved = 0;
    for (const auto& w : cells) moved += w.at <= end ? static_cast<std::size_t>(extra) : 0;
    const int width = f.at.digits + extra;
    // Frame row 0 is screen row 3, hence the subtraction.
    rows[static_cast<std::size_t>(f.at.row - 3)].replace(end + moved + 1 - static_cast<std::size_t>(width),
                                                        static_cast<std::size_t>(width), figure(f.value, width));
  }
  return rows;
}

// --- the printed lists

namespace {

// The helpers write into a buffer and return the end of what they wrote:
// a list line is a few dozen characters, made millions of times.
char* put_two(char* out, int v) {
  out[0] = static_cast<char>('0' + v / 10 % 10);
  out[1] = static_cast<char>('0' + v % 10);
  return out + 2;
}

// dd.mm.yy; blanks with the points in place for the empty date.
char* put_date(char* out, int ymd) {
  if (ymd == 0) {
    // As long as a real date, so whatever follows on the line keeps its column.
    std::memcpy(out, "  .  .  ", 8);
    return out + 8;
  }
  // 19950714 is taken apart as 14, then 07, then 95; the century is dropped by the last remainder.
  out = put_two(out, ymd % 100);
  *out++ = '.';
  out = put_two(out, ymd / 100 % 100);
  *out++ = '.';
  return put_two(out, ymd / 10000 % 100);
}

// n right-aligned in width (at most 20), or width asterisks when it needs
// more.
char* put_figure(char* out, long n, int width) {
  char buf[24];
  int len = 0;
  // Digits come out last first and are copied back in reverse below. The test on len lets 0
  // produce one digit instead of an empty text.
  for (long v = n < 0 ? -n : n; len == 0 || v > 0; v /= 10) buf[len++] = static_cast<char>('0' + v % 10);
  if (n < 0) buf[len++] = '-';
  if (len > width) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return out + width;
  }
  std::memset(out, ' ', static_cast<std::size_t>(width - len));
  out += width - len;
  while (len > 0) *out++ = buf[--len];
  return out;
}

// Copies exactly n bytes without looking for an end, so the source must hold at least that many.
char* put(char* out, const char* text, std::size_t n) {
  std::memcpy(out, text, n);
  return out + n;
}

}  // namespace

// Writes 43 bytes and no terminator; the buffer must have room for them, and the returned length
// is the only mark of the end.
std::size_t put_qso_list_line(char* line, const StatFields& f) {
  char* out = put_date(line, f.ymd);
  out = put(out, "  ", 2);
  out = put(out, f.call, 10);
  out = put(out, "  ", 2);
  out = put(out, f.mode, 3);
  out = put(out, "  ", 2);
  out = put(out, f.loc, 6);
  // DIST has 5 digits; the fifth takes the second blank after the
  // locator, so that nearer QSOs print as they always have.
  out = put(out, " ", 1);
  out = put_figure(out, f.dist, 5);
  out = put(out, "  ", 2);
  out = put(out, f.prop, 2);
  return static_cast<std::size_t>(out - line);
}

void append_qso_list_line(std::string& out, const StatFields& f) {
  char line[kQsoListLine];
  out.append(line, put_qso_list_line(line, f));
}

void append_qso_list_line(std::string& out, const StatRecord& r) { append_qso_list_line(out, fields_of(r)); }

std::string qso_list_line(const StatRecord& r) {
  std::string s;
  s.reserve(44);
  append_qso_list_line(s, r);
  return s;
}

bool on_qso_list(const StatFields& f, std::string_view prop, double minimum) {
  // The limit itself belongs to the list: with a minimum of 500, a QSO over 500 passes and one
  // over 499 does not.
  if (f.dist < minimum) return false;
  // A blank prop selects every propagation; otherwise both sides are compared at two characters, a
  // shorter request being padded with blanks.
  return blank(prop) || std::string_view(f.prop, 2) == padded(prop, 2);
}

bool on_qso_list(const StatRecord& r, std::string_view prop, double minimum) { return on_qso_list(fields_of(r), prop, minimum); }

void append_contest_line(std::string& out, int number, const StatFields& f, int width) {
  char line[96];
  // The number is held to 20 places at most. The rest of the line takes 53 bytes, so the longest
  // line is 73 and fits the buffer.
  char* at = put_figure(line, number, std::min(width, 20));
  at = put(at, "  ", 2);
  at = put(at, f.call, 10);
  at = put(at, "   ", 3);
  at = put_date(at, f.ymd);
  at = put(at, "   ", 3);
  at = put(at, f.loc, 6);
  at = put(at, "   ", 3);
  at = put(at, f.mode, 3);
  at = put(at, "    ", 4);
  at = put(at, f.prop, 2);
  at = put(at, "    ", 4);
  at = put_figure(at, f.dist, 5);
  out.append(line, static_cast<std::size_t>(at - line));
}

std::string contest_line(int number, const StatRecord& r, int width) {
  std::string s;
  append_contest_line(s, number, fields_of(r), width);
  return s;
}

}  // namespace veldora::stats
