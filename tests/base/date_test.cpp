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
