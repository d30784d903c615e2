/*
 * Turns calendar days into one serial number and back, and reads and writes the two text forms of
 * a date. Non-empty dates are made in from_ymd, which refuses impossible days before
 * days_from_civil runs; the getters and writers test for the empty date first and then go back
 * through civil_from_days. kOrigin is added on the way in and taken off on the way out, so both
 * sides must use the same value.
 */
#include "base/date.h"

#include <cstdio>
#include <ctime>

namespace veldora {
namespace {

// Days from civil, after H. Hinnant; offset so that serial 0 stays free for
// the empty date (year 1 is far below anything the log holds).
long days_from_civil(int y, int m, int d) {
  // January and February count as months of the year before, so the leap day is the last day of
  // the counting year and shifts no later month.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 comes out as 0: era 4 gives 584388, the day within the era is 135080, and their sum
  // is 719468.
  return era * 146097 + doe - 719468;
}

// 1 January of year 1 is -719162 before the shift and 280838 after it, so no date from_ymd accepts
// collides with the empty serial 0.
constexpr long kOrigin = 1000000;  // keeps every real date above 0

void civil_from_days(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

int to_int(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

bool valid_ymd(int year, int month, int day) {
  // The month is checked here before it indexes len below.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max = len[month - 1];
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) max = 29;
  return day <= max;
}

int full_year(int yy) { return yy <= 60 ? 2000 + yy : 1900 + yy; }

std::optional<Date> Date::from_ymd(int year, int month, int day) {
  if (!valid_ymd(year, month, day)) return std::nullopt;
  return Date(days_from_civil(year, month, day) + kOrigin);
}

Date Date::today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return *from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int Date::year() const {
  int y = 0, m = 0, d = 0;
  if (!empty()) civil_from_days(serial_ - kOrigin, y, m, d);
  return y;
}
int Date::month() const {
  int y = 0, m = 0, d = 0;
  if (!empty()) civil_from_days(serial_ - kOrigin, y, m, d);
  return m;
}
int Date::day() const {
  int y = 0, m = 0, d = 0;
  if (!empty()) civil_from_days(serial_ - kOrigin, y, m, d);
  return d;
}

std::string Date::dmy() const {
  if (empty()) return "  .  .  ";
  int y, m, d;
  civil_from_days(serial_ - kOrigin, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", d, m, ((y % 100) + 100) % 100);
  return buf;
}

std::optional<Date> Date::parse_dmy(std::string_view t) {
  if (t.size() != 8) return std::nullopt;
  std::string digits;
  for (size_t i = 0; i < 8; ++i)
    if (i != 2 && i != 5) digits += t[i];
  // Tested before the points, so eight plain blanks count as empty just as "  .  .  " does.
  if (digits.find_first_not_of(' ') == std::string::npos) return Date();
  if (t[2] != '.' || t[5] != '.') return std::nullopt;
  std::string_view dd = t.substr(0, 2), mm = t.substr(3, 2), yy = t.substr(6, 2);
  if (!all_digits(dd) || !all_digits(mm) || !all_digits(yy)) return std::nullopt;
  return from_ymd(full_year(to_int(yy)), to_int(mm), to_int(dd));
}

std::string Date::ymd() const {
  if (empty()) return std::string(8, ' ');
  int y, m, d;
  civil_from_days(serial_ - kOrigin, y, m, d);
  // By hand: every stored date goes through here, and snprintf costs more
  // than the rest of a record's write.
  std::string out(8, '0');
  // Fills the year from its last digit backwards: 1987 puts 7 at position 3 and 1 at position 0.
  // Years stop at 9999, so four places are enough.
  for (int i = 3; i >= 0; --i, y /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  out[4] = static_cast<char>('0' + m / 10);
  out[5] = static_cast<char>('0' + m % 10);
  out[6] = static_cast<char>('0' + d / 10);
  out[7] = static_cast<char>('0' + d % 10);
  return out;
}

std::optional<Date> Date::parse_ymd(std::string_view t) {
  if (t.size() != 8) return std::nullopt;
  if (t.find_first_not_of(' ') == std::string_view::npos) return Date();
  // Month 00 would fail in from_ymd, so the zero form is caught here.
  if (t == "00000000") return Date();
  if (!all_digits(t)) return std::nullopt;
  return from_ymd(to_int(t.substr(0, 4)), to_int(t.substr(4, 2)), to_int(t.substr(6, 2)));
}

}  // namespace veldora
