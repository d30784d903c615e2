// The digital modes through ADIF: a log of the digital programs imports
// with every mode kept, and export, import and export again keep them.
#include <gtest/gtest.h>

#include "adif_fixture.h"
#include "formats/adif_reader.h"
#include "log/adif/adif_export.h"
#include "log/adif/adif_import.h"
#include "schema/qso_modes.h"

namespace veldora::adif {
namespace {

using testing::Rows;

// wsjtx_log.adi as the digital programs keep it: a bare header line ended
// by <eoh>, lower-case names, one QSO per line, reports and frequency the
// log does not keep, PROP_MODE only where the operator chose one. The
// last line is the older form that gives Q65 as a MODE of its own.
const std::string kWsjtxLog =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:6>OH2BH <gridsquare:4>KP20 <mode:6>MSK144 <rst_sent:3>+00 <rst_rcvd:3>+02 <qso_date:8>20230813 "
    "<time_on:6>021530 <qso_date_off:8>20230813 <time_off:6>022104 <band:2>2m <freq:10>144.360000 "
    "<station_callsign:6>DL0VDA <my_gridsquare:6>JN58TD <prop_mode:2>MS <eor>\n"
    "<call:5>SM7AB <gridsquare:4>JO65 <mode:3>FT8 <rst_sent:3>-12 <rst_rcvd:3>-08 <qso_date:8>20230612 "
    "<time_on:6>143000 <qso_date_off:8>20230612 <time_off:6>143115 <band:2>2m <freq:10>144.174000 "
    "<station_callsign:6>DL0VDA <my_gridsquare:6>JN58TD <prop_mode:2>ES <eor>\n"
    "<call:4>W1AW <gridsquare:4>FN31 <mode:4>MFSK <submode:3>Q65 <rst_sent:3>-22 <rst_rcvd:3>-24 "
    "<qso_date:8>20230701 <time_on:6>230000 <qso_date_off:8>20230701 <time_off:6>231500 <band:2>2m "
    "<freq:10>144.120000 <station_callsign:6>DL0VDA <my_gridsquare:6>JN58TD <prop_mode:3>EME <eor>\n"
    "<call:4>K1JT <gridsquare:4>FN20 <mode:4>JT65 <submode:5>JT65B <rst_sent:3>-19 <rst_rcvd:3>-21 "
    "<qso_date:8>20230702 <time_on:6>001000 <qso_date_off:8>20230702 <time_off:6>003000 <band:2>2m "
    "<freq:10>144.118000 <station_callsign:6>DL0VDA <eor>\n"
    "<call:6>OH2BH  <gridsquare:4>KP20 <mode:4>MFSK <submode:3>FT4 <rst_sent:3>+05 <rst_rcvd:3>+01 "
    "<qso_date:8>20230814 <time_on:6>100000 <band:2>2m <freq:10>144.170000 <eor>\n"
    "<call:6>SM5XYZ <gridsquare:6>JO89wm <mode:3>Q65 <qso_date:8>20230815 <time_on:6>061500 <band:2>2m <eor>\n";

class DigitalModes : public testing::AdifDir {
 protected:
  ImportOptions in;
  ExportOptions out;
  void SetUp() override {
    AdifDir::SetUp();
    in.dir = out.dir = dir;
    in.today = *Date::from_ymd(2024, 6, 30);
    out.dir_shown = "/somewhere/log";
    out.program_version = "4.01";
    out.created = "20240101 120000";
  }
  ImportSummary import(const std::string& bytes) {
    table::WorkAreas db;
    ImportSummary s;
    import_adif(db, bytes, in, s);
    return s;
  }
  std::string exported() {
    table::WorkAreas db;
    return export_log(db, out).text;
  }
  // The MODE and SUBMODE of every record of an ADIF text.
  static std::vector<std::string> modes_of(const std::string& text) {
    formats::adif::Reader reader(text);
    formats::adif::Record r;
    std::vector<formats::adif::Problem> problems;
    std::vector<std::string> modes;
    while (reader.next(r, problems)) {
      const std::string* sub = r.get("SUBMODE");
      modes.push_back(*r.get("MODE") + (sub ? "/" + *sub : ""));
    }
    return modes;
  }
};

TEST_F(DigitalModes, AWsjtxLogImportsWithEveryModeKept) {
  write_log({}, {});
  in.prop = "TR";  // for the QSOs the operator gave no propagation
  const ImportSummary s = import(kWsjtxLog);
  EXPECT_TRUE(s.damaged.empty());
  EXPECT_EQ(s.skipped_total(), 0);
  // The fixture's prefix table knows no W or K.
  EXPECT_EQ(rows(schema::kCalls), (Rows{{"OH", "OH2BH", "", "KP20", "20230813", "MSK", "MS", "", ""},
                                        {"SM", "SM7AB", "", "JO65", "20230612", "FT8", "ES", "", ""},
                                        {"", "W1AW", "", "FN31", "20230701", "Q65", "EM", "", ""},
                                        {"", "K1JT", "", "FN20", "20230702", "J65", "TR", "", ""},
                                        {"SM", "SM5XYZ", "", "JO89WM", "20230815", "Q65", "TR", "", ""}}));
  EXPECT_EQ(rows(schema::kQso), (Rows{{"OH2BH", "20230814", "FT4", "TR"}}));
  // The export gives each mode as ADIF 3.1 files it (JT65 without the
  // submode, which the log does not keep).
  EXPECT_EQ(modes_of(exported()),
            (std::vector<std::string>{"MSK144", "MFSK/FT4", "FT8", "MFSK/Q65", "JT65", "MFSK/Q65"}));
  // The same log again adds nothing.
  const ImportSummary again = import(kWsjtxLog);
  EXPECT_EQ(again.duplicates, 6);
  EXPECT_EQ(again.calls_added + again.qsos_added, 0);
}

// Export, import into an empty log, export again: the same file, and every
// mode as ADIF 3.1 enumerates it.
TEST_F(DigitalModes, ExportImportExportKeepsEveryMode) {
  Rows calls;
  Rows qsos;
  std::vector<std::string> want;
  int i = 0;
  for (const schema::QsoMode& m : schema::qso_modes()) {
    const std::string call = "DL" + std::to_string(++i) + "AB";
    calls.push_back({"DL", call, "", "JO62QM", "20230813", std::string(m.code), "MS", "", ""});
    qsos.push_back({call, "20230814", std::string(m.code), "EM"});
    const std::string adif = std::string(m.adif_mode) + (m.adif_submode.empty() ? "" : "/" + std::string(m.adif_submode));
    want.push_back(adif);
    want.push_back(adif);
  }
  write_log(calls, qsos);
  const std::string first = exported();
  EXPECT_EQ(modes_of(first), want);
  EXPECT_NE(first.find("<MODE:4>MFSK <SUBMODE:3>Q65"), std::string::npos);
  EXPECT_NE(first.find("<MODE:6>MSK144 <BAND"), std::string::npos);

  write_log({}, {});
  const ImportSummary s = import(first);
  EXPECT_EQ(s.calls_added, i);
  EXPECT_EQ(s.qsos_added, i);
  EXPECT_EQ(rows(schema::kCalls), calls);
  EXPECT_EQ(rows(schema::kQso), qsos);
  EXPECT_EQ(exported(), first);
}

}  // namespace
}  // namespace veldora::adif
