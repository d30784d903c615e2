/*
 * Checks the reading, recognising and writing of station lists with one call and locator a line,
 * separated by a comma. read_list gives the stations and problems with their line numbers,
 * looks_like_call3 tells such a list from CSV and ADIF, and write_list makes a text that both
 * accept again. The first test rests on the lines of the fixture CALL3.TXT, so the two must be
 * changed together.
 */
#include "formats/call3.h"

#include <gtest/gtest.h>

#include "formats/formats_fixture.h"

namespace veldora::formats::call3 {
namespace {

using testing::fixture;

// The reader does not judge locators: KP2? comes through as a station without a problem, and
// MH10qg in mixed case.
TEST(Call3, ReadsAStationListUpToItsEndLine) {
  const List list = read_list(fixture("CALL3.TXT"));
  EXPECT_EQ(list.comment, "Version: 2024-01-08_13:48Z");
  struct Expected {
    int line;
    const char *call, *locator;
  };
  const Expected expected[] = {
      {3, "2E0AZU", "JO01"},   {4, "3A/F5VKV", "JN33RR"}, {5, "3B9C", "MH10qg"},     {6, "DL1ABC", "JO62QM"},
      {7, "G4XYZ", "IO91wm"},  {8, "OH1ZZ", "KP2?"},      {12, "SM7ABC/P", "JO65"}, {14, "DL0VDA", "JN58td"},
  };
  ASSERT_EQ(list.stations.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(list.stations[i].line, expected[i].line);
    EXPECT_EQ(list.stations[i].call, expected[i].call);
    EXPECT_EQ(list.stations[i].locator, expected[i].locator);
  }
  ASSERT_EQ(list.problems.size(), 2u);
  EXPECT_EQ(list.problems[0].line, 10);
  EXPECT_EQ(list.problems[0].what, "no comma after the call");
  EXPECT_EQ(list.problems[1].line, 11);
  EXPECT_EQ(list.problems[1].what, "no call before the comma");
}

// A last line without a line end still counts. ZZZZ ends the list wherever it stands, so the
// DL1ABC after it is not read.
TEST(Call3, ListsWithoutCommentsOrEndReadToTheLastLine) {
  const List list = read_list("DL1ABC,JO62QM,,,\nOK1KHL,JO60LJ");
  ASSERT_EQ(list.stations.size(), 2u);
  EXPECT_EQ(list.stations[1].line, 2);
  EXPECT_EQ(list.stations[1].locator, "JO60LJ");
  EXPECT_EQ(list.comment, "");
  EXPECT_TRUE(read_list("").stations.empty());
  EXPECT_TRUE(read_list("ZZZZ\nDL1ABC,JO62QM\n").stations.empty());
}

TEST(Call3, TellsAStationListFromCsvAndAdif) {
  struct Case {
    const char* text;
    bool call3;
  };
  // Blank lines and // comments ahead of the first station are passed over. The locator must have
  // four or six characters, so JO6 and JO62Q are refused. A heading such as CALL,LOC,WAE settles
  // it for CSV, even though the line below it would fit.
  const Case cases[] = {
      {"// Version: 2024-01-08\r\nDL1ABC,JO62QM,,,\r\n", true},
      {"\n\nDL1ABC,JO62QM,,,\n", true},
      {"3b9c,mh10qg\n", true},
      {"2E0AZU,JO01,,,\n", true},
      {"3A/F5VKV , JN33RR ,EME,,\n", true},
      {"CALL,LOC,WAE\nDL1ABC,JO62QM,DL\n", false},
      {"CALL,WAE,LOCNEU,QRV2MS\n", false},
      {"DL1ABC,DL,JO62QM\n", false},
      {"DL1ABC,JO6,,,\n", false},
      {"DL1ABC,JO62Q,,,\n", false},
      {"<ADIF_VER:5>3.1.0<EOH><CALL:6>DL1ABC<GRIDSQUARE:6>JO62QM<EOR>", false},
      {"Exported, by a logger\n<EOH>\n", false},
      {"", false},
      {"DL1ABC\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looks_like_call3(c.text), c.call3) << c.text;
  EXPECT_TRUE(looks_like_call3(fixture("CALL3.TXT")));
}

TEST(Call3, WrittenListsReadBackAndLeaveOutWhatWouldNot) {
  // Five of the ten would not read back as they are: the one without a call, ZZZZ as the end line,
  // the comma in DL1,ABC, the line end inside a locator, and //DL1 as a comment. DL2XYZ stays with
  // its locator empty, and OK1KHL loses the blanks around it.
  const Entry entries[] = {
      {"DL1ABC", "JO62QM"}, {"3B9C", "MH10qg"}, {"2E0AZU", "JO01"}, {"DL2XYZ", ""},
      {"", "JO50"},         {"ZZZZ", "AA00"},   {"DL1,ABC", "JO62"}, {"DL1ABC", "JO62\nXX"},
      {"//DL1", "JO62"},    {" OK1KHL ", "JO60LJ "},
  };
  const Written w = write_list(entries, *Date::from_ymd(2024, 8, 12));
  EXPECT_EQ(w.left_out, 5u);
  EXPECT_EQ(w.text,
            "// Version: 2024-08-12\n"
            "DL1ABC,JO62QM,,,\n3B9C,MH10qg,,,\n2E0AZU,JO01,,,\nDL2XYZ,,,,\nOK1KHL,JO60LJ,,,\n");
  EXPECT_TRUE(looks_like_call3(w.text));
  // Reading the text back shows that the five lines kept mean the same to the reader as to the
  // writer.
  const List back = read_list(w.text);
  EXPECT_TRUE(back.problems.empty());
  ASSERT_EQ(back.stations.size(), 5u);
  EXPECT_EQ(back.stations[1].call, "3B9C");
  EXPECT_EQ(back.stations[1].locator, "MH10qg");
  EXPECT_EQ(back.stations[4].call, "OK1KHL");
  EXPECT_EQ(back.comment, "Version: 2024-08-12");
}

}  // namespace
}  // namespace veldora::formats::call3
