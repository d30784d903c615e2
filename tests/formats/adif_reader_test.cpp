/*
 * Feeds ADIF text to Reader and compares the records and problems that come out. read_all calls
 * next until it returns false, and show and shown flatten the records into strings that can be
 * compared as a list. Unusual but sound input must give no problem, while a damaged one must give
 * exactly one, at the right line, without spoiling the records before it.
 */
#include "formats/adif_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldora::formats::adif {
namespace {

// Problems stand beside the records because damage does not end the reading: next reports it and
// goes on to a later record if there is one.
struct Read {
  std::vector<Record> records;
  std::vector<Problem> problems;
};

Read read_all(std::string_view bytes) {
  Read r;
  Reader reader(bytes);
  // The same record is passed to every call, so the loop stores a copy before next fills it again.
  // Nothing may remain from the record before: in the CR LF case the second one must show as
  // CALL=F1A, without the first one's QSO_DATE.
  Record rec;
  while (reader.next(rec, r.problems)) r.records.push_back(rec);
  return r;
}

// "CALL=DL1ABC QSO_DATE=19900101" for one record, to compare at a glance.
std::string show(const Record& r) {
  // Fields are joined in the order they were read, so a comparison also fails when two of them
  // change places.
  std::string s;
  for (const Field& f : r.fields) s += (s.empty() ? "" : " ") + f.name + "=" + f.value;
  return s;
}

std::vector<std::string> shown(const Read& r) {
  std::vector<std::string> v;
  for (const Record& rec : r.records) v.push_back(show(rec));
  return v;
}

// A value is as many bytes as its tag says, whatever they are. NAME:5 covers J, the two bytes of
// the UTF-8 umlaut, r and g; COMMENT:7 covers "<a> b<c", whose brackets therefore start no tag.
TEST(AdifReader, ReadsTheFormsOtherProgramsWrite) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> records;
  };
  // A file that begins with a tag may still have a header: where <EOH> follows, the fields before
  // it make no record. Line ends counted into a length are dropped at the end of a value but kept
  // inside it, so CALL:6 over DK1X and CR LF gives DK1X, while NAME:3 keeps A, line end, B.
  const Case cases[] = {
      {"header with fields, LF", "Exported log\n<ADIF_VER:5>3.1.0\n<EOH>\n<CALL:6>DL1ABC<QSO_DATE:8>19900101<EOR>\n",
       {"CALL=DL1ABC QSO_DATE=19900101"}},
      {"lower-case names and CR LF", "hdr\r\n<eoh>\r\n<call:4>G4XX <qso_date:8:d>19911231 <eor>\r\n<Call:3>F1A<Eor>\r\n",
       {"CALL=G4XX QSO_DATE=19911231", "CALL=F1A"}},
      {"no header", "<CALL:5>OH2BH<BAND:2>2m<EOR><CALL:4>SM7A<EOR>", {"CALL=OH2BH BAND=2m", "CALL=SM7A"}},
      {"header fields but no header text", "<ADIF_VER:5>3.1.0<PROGRAMID:3>XYZ<EOH><CALL:4>SM7A<EOR>", {"CALL=SM7A"}},
      {"header text with a stray '<'", "written by <me> 2024\n<EOH>\n<CALL:4>SM7A<EOR>", {"CALL=SM7A"}},
      {"header text without <EOH>", "just text\n<CALL:4>SM7A<EOR>", {"CALL=SM7A"}},
      {"byte-counted UTF-8 value", "<EOH><NAME:5>J\xC3\xBCrg<CALL:4>DK1X<EOR>", {"NAME=J\xC3\xBCrg CALL=DK1X"}},
      {"value holding '<' and '>'", "<EOH><COMMENT:7><a> b<c<CALL:4>DK1X<EOR>", {"COMMENT=<a> b<c CALL=DK1X"}},
      {"empty value and empty record skipped", "<EOH><NAME:0><CALL:4>DK1X<EOR><EOR>", {"NAME= CALL=DK1X"}},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF<CALL:4>DK1X<EOR>", {"CALL=DK1X"}},
      {"nothing after the header", "text <EOH>\n", {}},
      // A QSL service ends its files with a tag of its own after the last record.
      {"end mark after the last record", "<EOH>\n<CALL:4>DK1X<EOR>\n<APP_LoTW_EOF>\n", {"CALL=DK1X"}},
      {"empty fields after the last record", "<EOH><CALL:4>DK1X<EOR>\n<APP_X_END:0>\n", {"CALL=DK1X"}},
      {"lengths taking in the line end", "<EOH><CALL:6>DK1X\r\n<QSO_DATE:9>19900101\n<NAME:3>A\nB<EOR>",
       {"CALL=DK1X QSO_DATE=19900101 NAME=A\nB"}},
      {"empty input", "", {}},
  };
  for (const Case& c : cases) {
    Read r = read_all(c.bytes);
    EXPECT_EQ(shown(r), c.records) << c.what;
    EXPECT_TRUE(r.problems.empty()) << c.what << ": " << (r.problems.empty() ? "" : r.problems[0].what);
  }
}

// Damage costs the record up to its <EOR>: DK2X goes together with its sound QSO_DATE, and DK3X
// behind it is read. NAME:40 and NAME:6 both reach into or past the <EOR> after Hans, yet the
// record must end there, or DK3X would be swallowed too.
TEST(AdifReader, DamagedRecordsAreReportedWhereTheyAreAndSkippedWhole) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> records;
    int problem_line;
  };
  // A tag without a length passes as an end mark when no record follows, as in the test above.
  // Here <APP_LoTW_EOF> has a record behind it, so it counts as damage to that record and DK4X is
  // lost with it.
  const Case cases[] = {
      {"length not a number", "h<EOH>\n<CALL:4>DK1X<EOR>\n<CALL:x>DK2X<QSO_DATE:8>19900101<EOR>\n<CALL:4>DK3X<EOR>\n",
       {"CALL=DK1X", "CALL=DK3X"}, 3},
      {"no length", "h<EOH>\n<CALL:4>DK1X<EOR>\n<CALL>DK2X<EOR>\n<CALL:4>DK3X<EOR>\n", {"CALL=DK1X", "CALL=DK3X"}, 3},
      {"length swallowing the <EOR>", "h<EOH>\n<CALL:4>DK1X<EOR>\n<NAME:40>Hans<EOR>\n<CALL:4>DK3X<EOR>\n",
       {"CALL=DK1X", "CALL=DK3X"}, 3},
      {"length ending inside the <EOR>", "h<EOH>\n<CALL:4>DK1X<EOR>\n<NAME:6>Hans<EOR>\n<CALL:4>DK3X<EOR>\n",
       {"CALL=DK1X", "CALL=DK3X"}, 3},
      {"length past the end", "h<EOH>\n<CALL:4>DK1X<EOR>\n<CALL:4>DK3X<NAME:99>Ha", {"CALL=DK1X"}, 3},
      {"no <EOR> at the end", "h<EOH>\n<CALL:4>DK1X<EOR>\n\n<CALL:4>DK3X\n", {"CALL=DK1X"}, 4},
      {"unfinished tag", "h<EOH>\n<CALL:4>DK1X<EOR>\n<CALL:4 DK3X<EOR><CALL:4>DK4X<EOR>", {"CALL=DK1X", "CALL=DK4X"}, 3},
      {"'<' alone between fields", "<CALL:4>DK1X< <EOR><CALL:4>DK4X<EOR>", {"CALL=DK4X"}, 1},
      {"<EOH> inside a record", "<EOH><CALL:4>DK1X<EOH><EOR><CALL:4>DK4X<EOR>", {"CALL=DK4X"}, 1},
      {"a tag without length before a record", "<CALL:4>DK1X<EOR>\n<APP_LoTW_EOF>\n<CALL:4>DK4X<EOR>", {"CALL=DK1X"}, 2},
      {"data after the last <EOR>", "<CALL:4>DK1X<EOR>\n<APP_X_END:0><NAME:4>Hans", {"CALL=DK1X"}, 2},
  };
  for (const Case& c : cases) {
    Read r = read_all(c.bytes);
    EXPECT_EQ(shown(r), c.records) << c.what;
    // Stops the test here if the count is wrong, since problems[0] is read next. One damaged
    // record must not give a string of follow-up problems.
    ASSERT_EQ(r.problems.size(), 1u) << c.what;
    EXPECT_EQ(r.problems[0].line, c.problem_line) << c.what << ": " << r.problems[0].what;
    EXPECT_FALSE(r.problems[0].what.empty());
  }
}

TEST(AdifReader, RecordsCarryTheirPosition) {
  const std::string bytes = "header\r\n<EOH>\r\n<CALL:4>DK1X<EOR>\r\n\r\n  <CALL:4>DK2X\r\n<EOR>";
  Read r = read_all(bytes);
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[0].line, 3);
  EXPECT_EQ(r.records[0].offset, bytes.find("<CALL:4>DK1X"));
  EXPECT_EQ(r.records[1].line, 5);
  EXPECT_EQ(r.records[1].offset, bytes.find("<CALL:4>DK2X"));
}

// Names are kept in upper case and get compares them exactly, so <call:4> is found as CALL but not
// as call. Of two fields with one name the first counts, and a name that is not there gives null.
TEST(AdifReader, GetFindsTheFirstFieldOfAName) {
  Read r = read_all("<call:4>DK1X<CALL:4>DK2X<app_x_y:1>z<EOR>");
  ASSERT_EQ(r.records.size(), 1u);
  ASSERT_NE(r.records[0].get("CALL"), nullptr);
  EXPECT_EQ(*r.records[0].get("CALL"), "DK1X");
  EXPECT_EQ(*r.records[0].get("APP_X_Y"), "z");
  EXPECT_EQ(r.records[0].get("call"), nullptr);
  EXPECT_EQ(r.records[0].get("NAME"), nullptr);
}

}  // namespace
}  // namespace veldora::formats::adif
