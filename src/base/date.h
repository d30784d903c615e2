// Calendar dates as the log stores and shows them.
//
// A Date is either empty (the blank date of an unfilled field) or a valid
// Gregorian day. It is held as a day number so that dates compare and sort
// by value. On screen a date is dd.mm.yy; a typed two-digit year yy means
// 19yy for 61-99 and 20yy for 00-60 (full_year below), so every date from
// 1961, the first year a log may hold, to 2060 is typed and shown the same
// way. In a table it is the 8 characters YYYYMMDD, blank when empty.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace veldora {

class Date {
 public:
  Date() = default;  // the empty date
  static std::optional<Date> from_ymd(int year, int month, int day);
  static Date today();

  bool empty() const { return serial_ == 0; }
  int year() const;
  int month() const;
  int day() const;
  long serial() const { return serial_; }  // days since a fixed origin, 0 = empty

  // "dd.mm.yy"; the empty date is "  .  .  ".
  std::string dmy() const;
  // Reads "dd.mm.yy" with the year of full_year(yy); all blanks (points
  // aside) give the empty date; anything partial or impossible gives nullopt.
  static std::optional<Date> parse_dmy(std::string_view text);

  // "YYYYMMDD", 8 blanks when empty.
  std::string ymd() const;
  // Reads the stored form; blanks or zeros give the empty date, an
  // impossible date gives nullopt.
  static std::optional<Date> parse_ymd(std::string_view text);

  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date&, const Date&) = default;

 private:
  explicit Date(long serial) : serial_(serial) {}
  long serial_ = 0;
};

bool valid_ymd(int year, int month, int day);

// The year a typed two-digit year yy (0-99) stands for: 1961-1999 for
// 61-99, 2000-2060 for 00-60. Every place that reads a typed date uses it.
int full_year(int yy);

}  // namespace veldora
