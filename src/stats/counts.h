// The figures of the statistics tables, counted into the global arrays,
// and the text lines the screens show, the printer prints and `veldora
// stats` writes.
//
// Country table: row n (element n - 1 of L_WAE and of the count arrays)
// belongs to the n-th country in the order counted; its code never is
// blank. Square table: element n - 1 belongs to the square of grid number
// n (square_index.h), every square of the grid. QSOs in "TR", "AU", "ES"
// and "MS" count in their column and in the total, any other propagation
// in the total only. Countries beginning with "MM" are not counted; QSOs
// without a country are counted apart in WAE_OHNE.
//
// Figures are right-aligned in their columns, 0 as blanks. The screens and
// the printouts keep the widths of their columns and show a figure that
// needs more digits as asterisks; the commands widen the columns to their
// largest figure (fitted widths, widened texts), so they never cut one.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "stats/statistics_state.h"
#include "stats/stat_record.h"

namespace veldora::stats {

// 0 TR, 1 AU, 2 ES, 3 MS; -1 any other propagation.
int prop_column(std::string_view prop);

// n right-aligned in width, or width asterisks when it needs more digits.
std::string figure(long n, int width);
// The digits of n (at least 1).
int digits(long n);

// A text block made wider: at each of the places, `extra` characters are
// put in before the character at `at` (0-based), copies of it where it is
// a line of a box (═, ─, or the "=" of an underline), blanks elsewhere.
struct Widening {
  std::size_t at;
  int extra;
};
std::string widened(std::string row, std::vector<Widening> places);

// Empties the table lines, the country codes and the count arrays.
void clear_tables(StatisticsState& st);

// Counts QSOs into the country rows. Records in ascending country order
// find their row at once; any order gives the same rows for the same
// first appearances.
class CountryCounter {
 public:
  explicit CountryCounter(StatisticsState& st);
  void add(std::string_view wae, std::string_view prop);

 private:
  StatisticsState& st_;
  int rows_ = 0, last_ = -1;
};

// Counts a QSO into its square; false when the locator has no square.
bool count_square(StatisticsState& st, std::string_view loc, std::string_view prop);

// The widths of the columns of the country and the square table: the line
// number, each of the four propagations, the total.
struct CountWidths {
  int number = 3;
  int prop = 3;
  int total = 4;
};
inline constexpr CountWidths kCountryWidths{3, 3, 4};
inline constexpr CountWidths kSquareWidths{4, 3, 4};

// The lines of the tables as they stand in the arrays.
std::vector<std::string> country_lines(const StatisticsState& st, CountWidths w = kCountryWidths);
std::vector<std::string> square_lines(const StatisticsState& st, CountWidths w = kSquareWidths);
// The widths of the screen's table, widened where a figure needs it.
CountWidths fitted_country_widths(const StatisticsState& st);
CountWidths fitted_square_widths(const StatisticsState& st);
// The column titles over lines of these widths whose country or square
// is `name` characters wide: `label` (" WAE", " LOCATOR"), then TR, AU,
// ES, MS and TOTAL at the ends of their columns.
std::string count_titles(std::string_view label, int name, CountWidths w);
// The table lines into L_QSO, an empty element after the last one and
// never fewer than its 600 elements.
void keep_lines(StatisticsState& st, const std::vector<std::string>& lines);
// The squares that score in the DX contest: those of the fields IM to LP
// with at least one QSO.
int contest_squares(const StatisticsState& st);

// The month table: monthly figures in TR, AU, ES, MS, GES of the statistics state,
// these the figures of the whole file, by mode.
struct MonthTotals {
  // [0..3] TR AU ES MS, [4] all propagations (SUMME_)
  std::array<long, 5> cw{}, ssb{}, all{};
};
void clear_months(StatisticsState& st, MonthTotals& t);
// Counts a QSO; false when it is left out (no date, or a tropo QSO below
// the minimum).
bool count_month(StatisticsState& st, MonthTotals& t, Date datum, std::string_view mode, std::string_view prop,
                 int dist, double minimum);
inline bool count_month(StatisticsState& st, MonthTotals& t, const StatRecord& r, double minimum) {
  return count_month(st, t, r.datum, r.mode, r.prop, r.dist, minimum);
}

// Where a figure of the month table stands on the screen, and its value.
struct Place {
  int row, col, digits;
};
struct PlacedFigure {
  Place at;
  long value;
};
// Every figure of the month table in its place, 0 included.
std::vector<PlacedFigure> month_figures(const StatisticsState& st, const MonthTotals& t);
// Rows 3 to 22 of the month screen from column 1: the frame with every
// figure that is not 0 in its place (code page 437).
std::vector<std::string> month_frame();
// `fit`: every cell as much wider as the widest figure needs.
std::vector<std::string> month_screen(const StatisticsState& st, const MonthTotals& t, bool fit = false);

// A line of the QSO list, and whether a record is on it.
std::string qso_list_line(const StatRecord& r);
void append_qso_list_line(std::string& out, const StatRecord& r);
bool on_qso_list(const StatRecord& r, std::string_view prop, double minimum);
// A line of the contest log; `number` is its running number, in `digits`
// digits.
std::string contest_line(int number, const StatRecord& r, int digits = 3);

}  // namespace veldora::stats
