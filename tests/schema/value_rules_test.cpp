// What a QSO may hold, as the forms, the imports and the statistics test it.
#include <gtest/gtest.h>

#include "schema/value_rules.h"

namespace veldora::schema {
namespace {

// Checks which dates, modes, propagation codes, calls and flags the schema takes, setting accepted
// values against refused ones.
TEST(ValueRules, QsoDatesRunFrom1961ToThisYear) {
  const int now = Date::today().year();
  EXPECT_FALSE(valid_qso_date(Date()));
  EXPECT_FALSE(valid_qso_date(*Date::from_ymd(1960, 12, 31)));
  EXPECT_TRUE(valid_qso_date(*Date::from_ymd(1961, 1, 1)));
  // The bound is the year, so 31 December passes even while it is still ahead.
  EXPECT_TRUE(valid_qso_date(*Date::from_ymd(now, 12, 31)));
  EXPECT_FALSE(valid_qso_date(*Date::from_ymd(now + 1, 1, 1)));
}

TEST(ValueRules, ModesAndPropagationsAsTheFieldsHoldThem) {
  // A trailing blank may be left off, but a leading blank, lower case or a fourth character fails.
  for (const char* m : {"SSB", "CW ", "CW", "FM ", "FT8", "MSK", "Q65"}) EXPECT_TRUE(valid_mode(m)) << m;
  for (const char* m : {" CW", "CWX", "cw ", "FT", "MSK144", "", "   "}) EXPECT_FALSE(valid_mode(m)) << m;
  for (const char* p : {"TR", "AU", "MS", "ES", "F2", "EM", "AE"}) EXPECT_TRUE(valid_prop(p)) << p;
  for (const char* p : {"tr", "T ", " T", "EME", "", "  "}) EXPECT_FALSE(valid_prop(p)) << p;
}

TEST(ValueRules, ATypedCallLosesItsLeadingBlanks) {
  // The leading blanks go, and the call is padded again to ten characters.
  EXPECT_EQ(typed_call("  DL1ABC  "), "DL1ABC    ");
  EXPECT_EQ(typed_call("          "), "          ");
  EXPECT_TRUE(valid_wae("DL  "));
  EXPECT_FALSE(valid_wae("    "));
  EXPECT_TRUE(valid_qsl("N"));
  EXPECT_FALSE(valid_qsl(" "));
}

}  // namespace
}  // namespace veldora::schema
