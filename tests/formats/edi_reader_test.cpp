/*
 * Checks the reading of EDI contest logs: a [REG1TEST] line, keys with values, remarks, and QSO
 * lines split at ';'. read_log gathers them in one Log, and a damaged QSO line goes into its
 * problems without ending the reading. band_of_pband and contest_days then make sense of the PBand
 * and TDate values and give nothing where the text does not fit. The first two tests rest on the
 * line numbers of their fixtures.
 */
#include "formats/edi_reader.h"

#include <gtest/gtest.h>

#include "formats/formats_fixture.h"

namespace veldora::formats::edi {
namespace {

using testing::fixture;

// Keys are found in any case. A key without a value gives a pointer to empty text, as PExch does,
// while a missing key such as PLocator gives null, so a caller can tell the two apart.
TEST(EdiReader, ReadsALogOfMixedModesWithCrLf) {
  const Log log = read_log(fixture("contest_144.edi"));
  ASSERT_NE(log.get("PBand"), nullptr);
  EXPECT_EQ(*log.get("pband"), "144 MHz");
  EXPECT_EQ(*log.get("PCALL"), "DL0VDA/P");
  EXPECT_EQ(*log.get("PExch"), "");
  EXPECT_EQ(log.get("PLocator"), nullptr);
  EXPECT_EQ(band_of_pband(*log.get("PBand")), "2m");
  ASSERT_EQ(log.remarks.size(), 2u);
  EXPECT_EQ(log.remarks[1], "Second line; with a semicolon.");
  EXPECT_EQ(log.announced_qsos, 10);
  // Damaged lines count as well: the nine QSOs below and the one problem make the ten, which can
  // then be held against the announced number.
  EXPECT_EQ(log.qso_lines, 10);

  struct Expected {
    int line;
    const char *date, *time, *call;
    int mode;
    const char* locator;
    long points;
    bool duplicate;
  };
  const Expected expected[] = {
      {41, "160507", "1402", "OK1KHL", 1, "JO60LJ", 501, false},
      {42, "160507", "1405", "DL2XYZ/P", 2, "jn59bd", 105, false},
      {43, "160507", "1410", "SP9ABC", 3, "JO90KE", 604, false},
      {44, "160507", "1412", "OK1KHL", 1, "JO60LJ", 0, true},
      {46, "160507", "1420", "HG1XYZ", 6, "JN87AB", 566, false},
      {47, "160507", "1422", "OE5XYZ", 4, "JN78", 310, false},
      {49, "150508", "0945", "S51AA", 2, "JN76JA", 441, false},  // the year is the caller's to check
      {50, "160508", "1003", "9A2XY/M", 7, "JN85", 404, false},
      {51, "160508", "1010", "OK2KKW", 0, "JN99AX", 551, false},
  };
  ASSERT_EQ(log.qsos.size(), std::size(expected));
  for (std::size_t i = 0; i < log.qsos.size(); ++i) {
    const Qso& q = log.qsos[i];
    const Expected& e = expected[i];
    // Adds the expected line number to the message of a failed check below, none of which names
    // its row.
    SCOPED_TRACE(e.line);
    EXPECT_EQ(q.line, e.line);
    EXPECT_EQ(q.date, e.date);
    EXPECT_EQ(q.time, e.time);
    EXPECT_EQ(q.call, e.call);
    EXPECT_EQ(q.mode, e.mode);
    EXPECT_EQ(q.locator, e.locator);
    EXPECT_EQ(q.points, e.points);
    EXPECT_EQ(q.duplicate, e.duplicate);
  }
  ASSERT_EQ(log.problems.size(), 1u);
  EXPECT_EQ(log.problems[0].line, 48);
  EXPECT_EQ(log.problems[0].what, "mode \"x\" is not a number 0-9");
}

TEST(EdiReader, ReadsKeysInAnyOrderAndCaseAndStopsAtTheEnd) {
  const Log log = read_log(fixture("contest_432.edi"));
  EXPECT_EQ(*log.get("PCall"), "DL0VDA");
  // TDate holds the first and the last day of the contest, which come back as a pair.
  EXPECT_EQ(contest_days(*log.get("TDate")),
            (std::pair{*Date::from_ymd(2016, 5, 7), *Date::from_ymd(2016, 5, 8)}));
  EXPECT_EQ(band_of_pband(*log.get("PBand")), "70cm");
  ASSERT_EQ(log.qsos.size(), 4u);
  EXPECT_EQ(log.qsos[0].call, "OK2KKW");  // trailing fields left out
  EXPECT_FALSE(log.qsos[0].duplicate);
  EXPECT_EQ(log.qsos[1].call, "OE3XUA/P");
  EXPECT_EQ(log.qsos[2].call, "DK0BN");  // a spare ';' at the end of the line
  EXPECT_EQ(log.qsos[3].line, 12);
  ASSERT_EQ(log.problems.size(), 1u);
  EXPECT_EQ(log.problems[0].line, 11);
  EXPECT_EQ(log.problems[0].what, "no call");
  EXPECT_EQ(log.qso_lines, 5);  // nothing after [END;...]
}

// Date, time and call are enough for a QSO, and fields left out behind them are no damage. A wrong
// mode, number or mark further on still costs the whole line, although its call could be read.
TEST(EdiReader, ADamagedLineIsSkippedWhole) {
  struct Case {
    const char* line;
    const char* problem;  // "" for a line that reads
  };
  // 160229 reads because 2016 was a leap year, 150229 does not. 1605O7 and 5O1 hold a letter O. A
  // line has up to 15 fields, the last being the duplicate mark; a 16th is let through if it is
  // blank, as a spare ';' leaves it, but a 16th with text or a 17th is too many.
  const Case cases[] = {
      {"160507;1402;OK1KHL;1", ""},
      {"160229;2359;OK1KHL;;;;;;;;;;;;", ""},  // leap day, no mode
      {"160507;1402;OK1KHL", ""},
      {"160507;1402", "no call"},
      {"160532;1402;OK1KHL;1", "date \"160532\" is not a day YYMMDD"},
      {"150229;1402;OK1KHL;1", "date \"150229\" is not a day YYMMDD"},
      {"16057;1402;OK1KHL;1", "date"},
      {"20160507;1402;OK1KHL;1", "date"},
      {"1605O7;1402;OK1KHL;1", "date"},
      {"160507;2400;OK1KHL;1", "time \"2400\" is not a time HHMM"},
      {"160507;1260;OK1KHL;1", "time"},
      {"160507;140;OK1KHL;1", "time"},
      {"160507;1402;OK1 KHL;1", "call \"OK1 KHL\" is not a call sign"},
      {"160507;1402;OK1KHL;12", "mode"},
      {"160507;1402;OK1KHL;1;59;00A", "sent number"},
      {"160507;1402;OK1KHL;1;59;001;59;02-3", "received number"},
      {"160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;5O1", "points"},
      {"160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;1234567890", "points"},
      {"160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;501;;;;X", "duplicate mark \"X\" is neither D nor empty"},
      {"160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;501;;;;;", ""},  // a spare ';'
      {"160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;501;;;;D; ", ""},
      {"160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;501;;;;;x", "more than 15 fields"},
      {"160507;1402;OK1KHL;1;59;001;59;023;;JO60LJ;501;;;;;;", "more than 15 fields"},
  };
  for (const Case& c : cases) {
    const Log log = read_log(std::string("[REG1TEST;1]\n[QSORecords;1]\n") + c.line + "\n");
    if (*c.problem == 0) {
      ASSERT_EQ(log.qsos.size(), 1u) << c.line << ": " << (log.problems.empty() ? "" : log.problems[0].what);
      EXPECT_EQ(log.qsos[0].call, "OK1KHL") << c.line;
      EXPECT_EQ(log.qsos[0].line, 3);
    } else {
      EXPECT_TRUE(log.qsos.empty()) << c.line;
      ASSERT_EQ(log.problems.size(), 1u) << c.line;
      EXPECT_EQ(log.problems[0].line, 3);
      // rfind from position 0 compares the start of the message, so a row may give its first word
      // alone, such as "date".
      EXPECT_EQ(log.problems[0].what.rfind(c.problem, 0), 0u) << c.line << ": " << log.problems[0].what;
    }
  }
  // Blanks around fields do not matter, and a small d marks a duplicate like a capital one.
  const Log spaced = read_log("[REG1TEST;1]\n[QSORecords;1]\n 160507 ; 1402 ;ok1khl ; 1 ;59;;;;;JO60LJ; 501 ;;;; d \n");
  ASSERT_EQ(spaced.qsos.size(), 1u);
  EXPECT_EQ(spaced.qsos[0].points, 501);
  EXPECT_TRUE(spaced.qsos[0].duplicate);
}

// Without the [REG1TEST;1] line nothing is read, not even the sound QSO line in the third text,
// and the whole text gives one problem rather than one a line.
TEST(EdiReader, WhatIsNoEdiLogGivesOneProblem) {
  for (const char* text : {"", "\r\n\r\n", "TName=Contest\n[QSORecords;1]\n160507;1402;OK1KHL;1\n",
                           "<ADIF_VER:5>3.1.0<EOH>"}) {
    const Log log = read_log(text);
    EXPECT_TRUE(log.qsos.empty());
    ASSERT_EQ(log.problems.size(), 1u) << text;
    EXPECT_EQ(log.problems[0].what, "not an EDI log: no [REG1TEST;1] line");
    EXPECT_FALSE(log.reg1test);
  }
  // A byte order mark and blank lines before the first line are no damage.
  const Log log = read_log("\xEF\xBB\xBF\r\n[reg1test;1]\r\n[QSORECORDS;x]\r\n160507;1402;OK1KHL;1\r\n");
  EXPECT_TRUE(log.problems.empty());
  EXPECT_TRUE(log.reg1test);
  EXPECT_EQ(log.qsos.size(), 1u);
  EXPECT_EQ(log.qsos[0].line, 4);
  // The x is no number, so the announced count stays unset, yet the section opens and its QSO is
  // read without a problem.
  EXPECT_EQ(log.announced_qsos, std::nullopt);
}

TEST(EdiReader, BandsFromPBand) {
  struct Case {
    const char* pband;
    std::optional<std::string_view> band;
  };
  // The unit is needed, in any case and with or without a blank: 144 alone gives nothing. The
  // decimal sign may be a comma or a point, so 1,3 GHz is 1300 MHz and falls in 23cm like 1296
  // MHz. The number is a frequency, not a wavelength, so 160 MHz is no band, and one of 14 digits
  // must give nothing rather than overflow into a band.
  const Case cases[] = {
      {"50 MHz", "6m"},      {"70 MHz", "4m"},     {"144 MHz", "2m"},      {"145 MHz", "2m"},   {"144MHz", "2m"},
      {"432 MHz", "70cm"},   {"435 mhz", "70cm"},  {"1,3 GHz", "23cm"},    {"1.3 GHz", "23cm"}, {"1296 MHz", "23cm"},
      {"2,3 GHz", "13cm"},   {"2320 MHz", "13cm"}, {"3,4 GHz", "9cm"},     {"5,7 GHz", "6cm"},  {"10 GHz", "3cm"},
      {"24 GHz", "1.25cm"},  {"47 GHz", "6mm"},    {"76 GHz", "4mm"},      {" 144 MHz ", "2m"},
      {"28 MHz", std::nullopt}, {"144", std::nullopt}, {"MHz", std::nullopt}, {"", std::nullopt},
      {"160 MHz", std::nullopt}, {"144 kHz", std::nullopt}, {"1,,3 GHz", std::nullopt},
      {"99999999999999 MHz", std::nullopt},
      // ADIF bands that no contest uses.
      {"60 MHz", std::nullopt}, {"300 GHz", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(band_of_pband(c.pband), c.band) << c.pband;
}

// A single day stands for both the first and the last. Days here have four digits for the year,
// unlike those of the QSO lines, so 160507 is refused, as are a last day before the first and a
// ';' with nothing behind it.
TEST(EdiReader, ContestDays) {
  const Date may7 = *Date::from_ymd(2016, 5, 7), may8 = *Date::from_ymd(2016, 5, 8);
  EXPECT_EQ(contest_days("20160507;20160508"), (std::pair{may7, may8}));
  EXPECT_EQ(contest_days(" 20160507 "), (std::pair{may7, may7}));
  for (const char* bad : {"", "20160508;20160507", "20160532;20160601", "160507;160508", "2016050x", "20160507;"})
    EXPECT_EQ(contest_days(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace veldora::formats::edi
