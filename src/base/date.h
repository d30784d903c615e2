// Calendar dates as the log stores and shows them.
//
// A Date is either empty (the blank date of an unfilled field) or a valid
// Gregorian day. It is held as a day number so that dates compare and sort
// by value. On screen a date is dd.mm.yy and a typed two-digit year means
// 19yy; in a table it is the 8 characters YYYYMMDD, blank when empty.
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
  // Reads "dd.mm.yy" with 19yy; all blanks (points aside) give the empty
  // date; anything partial or impossible gives nullopt.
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

}  // namespace veldora
