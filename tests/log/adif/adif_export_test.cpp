/*
 * Exports a small log from disk and checks the ADIF text, both as parsed records and as raw bytes.
 * The fixture writes the same tables before each test and fills in the options that stay fixed; a
 * test sets its own options first and then calls run(), since the export reads them at that
 * moment. Records are read back with the program's own ADIF reader and flattened to one line each,
 * so a comparison covers field order as well as values.
 */
#include "log/adif/adif_export.h"

#include <gtest/gtest.h>

#include "adif_fixture.h"
#include "geo/qrb.h"
#include "formats/adif_reader.h"

namespace veldora::adif {
namespace {

class AdifExport : public testing::AdifDir {
 protected:
  ExportOptions opt;
  void SetUp() override {
    AdifDir::SetUp();
    // The odd rows are deliberate: JN5 is too short for a locator, PSK and XX have no ADIF value
    // here, I1XYZ has no date, and DL0DEL has a QSO but no call record.
    write_log({{"DL", "DL1ABC", cp437("MÜLLER"), "JO62QM", "19920101", "SSB", "TR", "B01", "QSL"},
               {"G", "G4XYZ", "JOHN", "IO91", "19891231", "CW", "MS", "", ""},
               {"OE", "OE3ABC", "", "JN5", "19900101", "PSK", "XX", "", ""},
               {"I", "I1XYZ", "MARIO", "", "", "CW", "AU", "", ""}},
              {{"G4XYZ", "19900505", "FM", "EM"},
               {"DL1ABC", "19930101", "CW", "AE"},
               {"DL0DEL", "19880101", "SSB", "ES"},
               {"G4XYZ", "19910101", "SSB", "F2"}});
    opt.dir = dir;
    opt.dir_shown = "/somewhere/log";
    opt.program_version = "4.01";
    // A fixed stamp lets the header be compared literally.
    opt.created = "20240101 120000";
  }
  ExportResult run() {
    table::WorkAreas db;
    return export_log(db, opt);
  }
};

// Each record as "NAME=value ..." in the order written.
std::vector<std::string> records_of(const std::string& text) {
  formats::adif::Reader reader(text);
  formats::adif::Record r;
  std::vector<formats::adif::Problem> problems;
  std::vector<std::string> out;
  while (reader.next(r, problems)) {
    std::string s;
    for (const formats::adif::Field& f : r.fields) s += (s.empty() ? "" : " ") + f.name + "=" + f.value;
    out.push_back(s);
  }
  // A malformed field or wrong byte count that the reader reports fails the calling test, even if
  // the records look right.
  EXPECT_TRUE(problems.empty());
  return out;
}

TEST_F(AdifExport, WritesEveryQsoCallByCallWithTheStationsData) {
  opt.my_call = "DL0VDA";
  opt.my_locator = "JN58TD";
  const ExportResult r = run();
  const std::string me = " MY_GRIDSQUARE=JN58TD STATION_CALLSIGN=DL0VDA";
  const std::string dl = " GRIDSQUARE=JO62QM NAME=MUELLER";
  // The distance comes from the same function the rest of the program uses, so this checks which
  // two locators are passed, not the figure itself.
  const std::string dl_rest =
      " DISTANCE=" + std::to_string(geo::qrb("JN58TD", "JO62QM")) + " APP_VELDORA_WAE=DL APP_VELDORA_DOK=B01" + me;
  const std::string g = " GRIDSQUARE=IO91 NAME=JOHN";
  // The four-character locator is padded to six with blanks; qrb completes both forms to the same
  // point.
  const std::string g_rest = " DISTANCE=" + std::to_string(geo::qrb("JN58TD", "IO91  ")) + " APP_VELDORA_WAE=G" + me;
  // Each call's own contact comes first, then its further QSOs, which take over locator, name and
  // DOK but carry no QSL_RCVD. In the call records, QSL gives Y and a blank gives N.
  EXPECT_EQ(records_of(r.text),
            (std::vector<std::string>{
                "CALL=DL1ABC QSO_DATE=19920101 MODE=SSB BAND=2m PROP_MODE=TR" + dl + " QSL_RCVD=Y" + dl_rest,
                "CALL=DL1ABC QSO_DATE=19930101 MODE=CW BAND=2m PROP_MODE=AUE" + dl + dl_rest,
                "CALL=G4XYZ QSO_DATE=19891231 MODE=CW BAND=2m PROP_MODE=MS" + g + " QSL_RCVD=N" + g_rest,
                "CALL=G4XYZ QSO_DATE=19900505 MODE=FM BAND=2m PROP_MODE=EME" + g + g_rest,
                "CALL=G4XYZ QSO_DATE=19910101 MODE=SSB BAND=2m PROP_MODE=F2" + g + g_rest,
                "CALL=OE3ABC QSO_DATE=19900101 BAND=2m QSL_RCVD=N APP_VELDORA_WAE=OE" + me,
                "CALL=DL0DEL QSO_DATE=19880101 MODE=SSB BAND=2m PROP_MODE=ES" + me,  // its call was deleted
            }));
  // Four call records and four QSOs make eight; I1XYZ drops out for want of a date.
  EXPECT_EQ(r.qsos, 7);
  // One count each for JN5, PSK, XX and the undated contact. Only the last loses its whole record;
  // the others lose just the field.
  EXPECT_EQ(r.left_out, (std::map<std::string, long>{{"GRIDSQUARE", 1}, {"MODE", 1}, {"PROP_MODE", 1}, {"QSO", 1}}));
}

TEST_F(AdifExport, TheFileHasItsHeaderByteCountsAndAFinalLineEnd) {
  const std::string text = run().text;
  const std::size_t eoh = text.find("<EOH>\n");
  ASSERT_NE(eoh, std::string::npos);
  const std::string head = text.substr(0, eoh);
  const std::string comment = head.substr(0, head.find("<ADIF_VER"));
  EXPECT_EQ(comment.find('<'), std::string::npos) << "nothing in the comment may read as a field";
  EXPECT_NE(comment.find("/somewhere/log"), std::string::npos);
  EXPECT_NE(comment.find("no times, bands, frequencies or reports"), std::string::npos);
  EXPECT_NE(comment.find("No TIME_ON"), std::string::npos);
  for (const char* f : {"<ADIF_VER:5>3.1.0\n", "<PROGRAMID:7>VELDORA\n", "<PROGRAMVERSION:4>4.01\n",
                        "<CREATED_TIMESTAMP:15>20240101 120000\n"})
    EXPECT_NE(head.find(f), std::string::npos) << f;
  EXPECT_EQ(text.back(), '\n');
  // The name MÜLLER goes out as MUELLER, counted as the 7 bytes written.
  EXPECT_NE(text.find("<NAME:7>MUELLER "), std::string::npos);
  // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and pass.
  for (unsigned char c : text) EXPECT_LT(c, 0x80);
  EXPECT_EQ(records_of(text).size(), 7u);
  EXPECT_EQ(text.find("MY_GRIDSQUARE"), std::string::npos) << "no own locator given";
  // A distance needs both ends, so without an own locator it is left out too.
  EXPECT_EQ(text.find("DISTANCE"), std::string::npos);
}

TEST_F(AdifExport, OneYearAndAFixedTime) {
  // The year is tested per contact: G4XYZ's call record is from 1989 and stays out, yet its 1990
  // QSO still carries that record's name and locator.
  opt.year = 1990;
  opt.time_on = "1200";
  opt.band = "70cm";
  const ExportResult r = run();
  EXPECT_EQ(records_of(r.text),
            (std::vector<std::string>{
                "CALL=G4XYZ QSO_DATE=19900505 TIME_ON=1200 MODE=FM BAND=70cm PROP_MODE=EME GRIDSQUARE=IO91 NAME=JOHN "
                "APP_VELDORA_WAE=G",
                "CALL=OE3ABC QSO_DATE=19900101 TIME_ON=1200 BAND=70cm QSL_RCVD=N APP_VELDORA_WAE=OE",
            }));
  EXPECT_NE(r.text.find("the same TIME_ON 1200"), std::string::npos);
  EXPECT_NE(r.text.find("(70cm)"), std::string::npos);
}

}  // namespace
}  // namespace veldora::adif
