#include <gtest/gtest.h>

#include "base/date.h"

namespace veldora {
namespace {

TEST(Date, ShownAndTypedAsDayMonthTwoDigitYear) {
  struct Case {
    const char* typed;
    bool ok;
    const char* stored;
  } cases[] = {
      {"24.12.92", true, "19921224"}, {"29.02.92", true, "19920229"}, {"29.02.93", false, ""},
      {"31.02.92", false, ""},        {"  .  .  ", true, "        "}, {"24.12.  ", false, ""},
      {"1 .12.92", false, ""},        {"00.12.92", false, ""},        {"01.13.92", false, ""},
  };
  for (const auto& c : cases) {
    auto d = Date::parse_dmy(c.typed);
    ASSERT_EQ(d.has_value(), c.ok) << c.typed;
    if (!d) continue;
    EXPECT_EQ(d->ymd(), c.stored) << c.typed;
    EXPECT_EQ(d->dmy(), c.typed) << c.typed;
  }
}

// A typed yy is 19yy from 61 on and 20yy up to 60, so the years a log
// holds (1961 to today) all round-trip through dd.mm.yy.
TEST(Date, TwoDigitYearsFrom1961To2060) {
  struct Case {
    const char* typed;
    const char* stored;  // empty: refused
  } cases[] = {
      {"31.12.60", "20601231"}, {"01.01.61", "19610101"},  // the pivot
      {"31.12.99", "19991231"}, {"01.01.00", "20000101"},  // the turn of the century
      {"29.02.00", "20000229"},                            // 2000 is a leap year
      {"29.02.60", "20600229"}, {"29.02.01", ""},          {"01.01.05", "20050101"},
  };
  for (const auto& c : cases) {
    auto d = Date::parse_dmy(c.typed);
    ASSERT_EQ(d.has_value(), *c.stored != 0) << c.typed;
    if (!d) continue;
    EXPECT_EQ(d->ymd(), c.stored) << c.typed;
    EXPECT_EQ(d->dmy(), c.typed) << c.typed;
  }
  EXPECT_EQ(full_year(0), 2000);
  EXPECT_EQ(full_year(60), 2060);
  EXPECT_EQ(full_year(61), 1961);
  EXPECT_EQ(full_year(99), 1999);
  // Today's date, as the forms offer it, reads back as itself.
  const Date today = Date::today();
  EXPECT_EQ(Date::parse_dmy(today.dmy()), today) << today.dmy();
}

TEST(Date, StoredFormAndOrder) {
  EXPECT_TRUE(Date::parse_ymd("        ")->empty());
  EXPECT_TRUE(Date::parse_ymd("00000000")->empty());
  EXPECT_FALSE(Date::parse_ymd("19920231").has_value());
  EXPECT_FALSE(Date::parse_ymd("1992 224").has_value());
  auto a = *Date::parse_ymd("19611231"), b = *Date::parse_ymd("19620101");
  EXPECT_LT(a, b);
  EXPECT_EQ(b.serial() - a.serial(), 1);
  EXPECT_LT(Date(), a);  // the empty date sorts first
  EXPECT_EQ(b.year(), 1962);
  EXPECT_EQ(a.month(), 12);
  EXPECT_EQ(a.day(), 31);
}

}  // namespace
}  // namespace veldora
