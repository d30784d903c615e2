/*
 * Checks trimming by a chosen set of characters and fitting a text to a field's width.
 */
#include <gtest/gtest.h>

#include "base/text.h"

namespace veldora {
namespace {

TEST(Text, TrimTakesAwayOnlyTheWhiteSpaceItIsGiven) {
  struct Case {
    const char* text;
    std::string_view around;
    const char* trimmed;
  } cases[] = {{"  DL1ABC  ", kBlanks, "DL1ABC"},         {"\tDL1ABC \t", kBlanks, "\tDL1ABC \t"},
               {"\tDL1ABC \t", kBlanksAndTabs, "DL1ABC"}, {"\r\n DL 1\f\v", kWhiteSpace, "DL 1"},
               {"   ", kBlanks, ""},                       {"", kWhiteSpace, ""}};
  for (const auto& c : cases) EXPECT_EQ(trim(c.text, c.around), c.trimmed) << '[' << c.text << ']';
  // trimmed() takes blanks from the end only; leading ones stay.
  EXPECT_EQ(trimmed("  JN58  "), "  JN58");
}

TEST(Text, PadOrCutGivesTheFieldsWidth) {
  EXPECT_EQ(pad_or_cut("CW", 3), "CW ");
  // Eleven characters in a field of ten: the last M is lost.
  EXPECT_EQ(pad_or_cut("DL1ABC/P/MM", 10), "DL1ABC/P/M");
  EXPECT_EQ(pad_or_cut("", 2), "  ");
}

}  // namespace
}  // namespace veldora
