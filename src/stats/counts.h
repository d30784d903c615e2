// The figures of the statistics tables, counted into values, and the
// text lines the screens show, the printer prints and `veldora stats`
// writes.
//
// Country table: row n (element n - 1 of the codes and of the counts)
// belongs to the n-th country in the order counted; its code never is
// blank. Square table: element n - 1 belongs to the square of grid number
// n (square_index.h), every square of the grid. QSOs in "TR", "AU", "ES"
// and "MS" count in their column and in the total, any other propagation
// in the total only. Countries beginning with "MM" are not counted; QSOs
// without a country are counted apart.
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

#include "stats/square_index.h"
#include "stats/stat_record.h"
#include "stats/stat_rows.h"

namespace veldora::stats {

// The propagation a QSO counts under: "TR", "AU", "ES" and "MS" by the
// first two characters of PROP, every other one as `other`.
enum class Propagation { tr, au, es, ms, other };
Propagation propagation_of(std::string_view prop);

// The figure columns of the tables: the four propagations counted apart,
// then all QSOs.
enum class Column { tr, au, es, ms, total };
inline constexpr Column kColumns[] = {Column::tr, Column::au, Column::es, Column::ms, Column::total};
inline constexpr Column kPropagationColumns[] = {Column::tr, Column::au, Column::es, Column::ms};
// The column of a propagation counted apart (not `other`).
constexpr Column column_of(Propagation p) { return static_cast<Column>(p); }

// QSOs per row of a table in each column; the rows grow as QSOs are
// counted into them.
struct PropagationCounts {
  std::vector<long> tr, au, es, ms, total;

  PropagationCounts() = default;
  explicit PropagationCounts(std::size_t rows) : tr(rows), au(rows), es(rows), ms(rows), total(rows) {}
  std::size_t rows() const { return total.size(); }
  const std::vector<long>& column(Column c) const;
  // One QSO more in the row: in the total, and in its propagation's column
  // unless that is `other`.
  void add(std::size_t row, Propagation p);
  // Adds counts made apart, row by row.
  void merge(const PropagationCounts& o);
};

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

// The country table as counted: a row per country, in the order of
// first appearance.
struct CountryCounts {
  std::vector<std::string> codes;  // 5 characters each, never blank
  PropagationCounts qsos;
  // QSOs that have no country (their call was not in the log when the
  // statistics were installed, or was logged without one).
  int without_country = 0;
};

// Counts QSOs into the country rows. Records in ascending country order
// find their row at once; any order gives the same rows for the same
// first appearances.
class CountryCounter {
 public:
  void add(std::string_view wae, std::string_view prop);
  // A country's row from counts made elsewhere (row `row` of `counted`),
  // after every row of a country whose code comes before it.
  void add_counted(std::string_view wae, const PropagationCounts& counted, std::size_t row);
  CountryCounts take() { return std::move(counts_); }

 private:
  CountryCounts counts_;
  int last_ = -1;
};

// The square table as counted: element n - 1 of the counts belongs to the
// square of grid number n.
struct SquareCounts {
  PropagationCounts qsos{kSquares};
  // Counts a QSO into its square; false when the locator has no square.
  bool add(std::string_view loc, std::string_view prop);
};

// The month table: QSOs per month (element m - 1 of the counts is month
// m) and of the whole file by mode, each by column.
struct MonthCounts {
  PropagationCounts months{12};
  std::array<long, 5> cw{}, ssb{}, all{};  // by Column

  // Counts a QSO; false when it is left out (no date, or a tropo QSO below
  // the minimum).
  bool add(Date date, std::string_view mode, std::string_view prop, int dist, double minimum);
  bool add(const StatRecord& r, double minimum) { return add(r.datum, r.mode, r.prop, r.dist, minimum); }
  // The same by the QSO's month (0 for none) and propagation.
  bool add_month(int month, std::string_view mode, Propagation p, int dist, double minimum);
  // Adds counts made apart.
  void merge(const MonthCounts& o);
};

// The tables of the screens from records in STAT.DAT order.
CountryCounts country_counts(const std::vector<StatRecord>& records);
SquareCounts square_counts(const std::vector<StatRecord>& records);
MonthCounts month_counts(const std::vector<StatRecord>& records, double minimum);
// The same from the rows of a log (any order).
CountryCounts country_counts(const StatRows& rows);
SquareCounts square_counts(const StatRows& rows);
MonthCounts month_counts(const StatRows& rows, double minimum);

// The widths of the columns of the country and the square table: the line
// number, each of the four propagations, the total.
struct CountWidths {
  int number = 3;
  int prop = 3;
  int total = 4;
};
inline constexpr CountWidths kCountryWidths{3, 3, 4};
inline constexpr CountWidths kSquareWidths{4, 3, 4};

// The lines of the tables.
std::vector<std::string> country_lines(const CountryCounts& c, CountWidths w = kCountryWidths);
std::vector<std::string> square_lines(const SquareCounts& c, CountWidths w = kSquareWidths);
// The widths of the screen's table, widened where a figure needs it.
CountWidths fitted_country_widths(const CountryCounts& c);
CountWidths fitted_square_widths(const SquareCounts& c);
// The column titles over lines of these widths whose country or square
// is `name` characters wide: `label` (" WAE", " LOCATOR"), then TR, AU,
// ES, MS and TOTAL at the ends of their columns.
std::string count_titles(std::string_view label, int name, CountWidths w);
// The grid numbers of the squares with a QSO, in grid order.
std::vector<std::size_t> worked_squares(const SquareCounts& c);
// The squares that score in the DX contest: those of the fields IM to LP
// with at least one QSO.
int contest_squares(const SquareCounts& c);

// Where a figure of the month table stands on the screen, and its value.
struct Place {
  int row, col, digits;
};
struct PlacedFigure {
  Place at;
  long value;
};
// Every figure of the month table in its place, 0 included.
std::vector<PlacedFigure> month_figures(const MonthCounts& c);
// Rows 3 to 22 of the month screen from column 1: the frame with every
// figure that is not 0 in its place (code page 437).
std::vector<std::string> month_frame();
// `fit`: every cell as much wider as the widest figure needs.
std::vector<std::string> month_screen(const MonthCounts& c, bool fit = false);

// A line of the QSO list, and whether a record is on it.
std::string qso_list_line(const StatRecord& r);
void append_qso_list_line(std::string& out, const StatRecord& r);
void append_qso_list_line(std::string& out, const StatFields& f);
// The same into `line`, which holds kQsoListLine characters; its length.
inline constexpr std::size_t kQsoListLine = 43;
std::size_t put_qso_list_line(char* line, const StatFields& f);
bool on_qso_list(const StatRecord& r, std::string_view prop, double minimum);
bool on_qso_list(const StatFields& f, std::string_view prop, double minimum);
// A line of the contest log; `number` is its running number, in `width`
// digits.
std::string contest_line(int number, const StatRecord& r, int width = 3);
void append_contest_line(std::string& out, int number, const StatFields& f, int width = 3);

}  // namespace veldora::stats
