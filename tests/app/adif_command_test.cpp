// The adif commands as the program runs them: the round trip through an
// empty log, and the one line and status of every refusal.
#include <gtest/gtest.h>

#include <sstream>

#include "app/demo_data.h"
#include "app/first_run.h"
#include "cli/commands.h"
#include "formats/adif_reader.h"
#include "table/dir_lock.h"
#include "table/table_fixture.h"

namespace veldora {
namespace {

using table::testing::slurp;
using table::testing::spit;

std::optional<std::string> no_env(const char*) { return std::nullopt; }
// The call is in lower case here, while the second export of the round trip passes DL0VDA; both
// files must still agree from <EOH> on.
std::optional<std::string> station_env(const char* name) {
  if (std::string(name) == "VELDORA_CALL") return "dl0vda";
  if (std::string(name) == "VELDORA_LOCATOR") return "JN58TD";
  return std::nullopt;
}

class AdifCommand : public table::testing::TempDir {
 protected:
  // Clears both streams first, so out and err hold the output of the last run alone; a test must
  // read them before it runs the next command. The default no_env keeps the station settings of
  // the tester's own environment out.
  int run(std::vector<std::string> args, std::optional<std::string> (*env)(const char*) = no_env) {
    out.str("");
    err.str("");
    return cli::run_adif_command(args, out, err, {env, false});
  }
  // Uses streams of its own, so a run's output in out and err stays as it was. It returns void
  // because ASSERT_EQ may stand only in such a function.
  void init(const std::string& dir) {
    std::ostringstream o, e;
    ASSERT_EQ(app::init_data_dir(dir, app::shipped_table_places(), o, e), 0) << e.str();
  }
  std::ostringstream out, err;
};

// The records of an ADIF file, header aside, each as its fields in order.
std::vector<std::vector<formats::adif::Field>> records(const std::string& text) {
  formats::adif::Reader reader(text);
  formats::adif::Record r;
  std::vector<formats::adif::Problem> problems;
  std::vector<std::vector<formats::adif::Field>> all;
  while (reader.next(r, problems)) all.push_back(r.fields);
  // Not fatal: a problem noted by the reader fails the calling test, but the records are still
  // returned for its comparisons.
  EXPECT_TRUE(problems.empty());
  return all;
}

// Order counts: the same fields in another sequence are not the same record. The sizes are
// compared first, which keeps b[i] in range.
bool same(const std::vector<formats::adif::Field>& a, const std::vector<formats::adif::Field>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].value != b[i].value) return false;
  return true;
}

// A log big enough to be written in several batches keeps its order: the
// first QSOs follow CALLS.DAT record by record.
TEST_F(AdifCommand, ABigLogIsExportedInTheOrderOfItsCallRecords) {
  std::filesystem::create_directory("station");
  const app::DemoResult demo = app::make_demo("station", 20000, 3);
  ASSERT_EQ(run({"export", "big.adi", "--dir", "station"}), 0) << err.str();
  std::vector<std::string> firsts;
  long n = 0;
  for (const auto& rec : records(slurp("big.adi"))) {
    ++n;
    // A record with a QSL_RCVD field is taken for a call's first QSO, and its field 0 for the call
    // sign. The test therefore depends on the export writing CALL first and QSL_RCVD in those
    // records alone.
    for (const formats::adif::Field& f : rec)
      if (f.name == "QSL_RCVD") firsts.push_back(rec[0].value);
  }
  EXPECT_EQ(n, demo.calls + demo.qsos);
  table::WorkAreas db;
  db.use("station/CALLS.DAT");
  // Compares length and sequence at once, so a call lost, doubled or moved where two batches meet
  // shows up.
  EXPECT_EQ(firsts, table::testing::column(db, "CALL"));
}

TEST_F(AdifCommand, ExportImportIntoAnEmptyLogAndExportAgainGiveTheSameQsos) {
  std::filesystem::create_directory("station");
  const app::DemoResult demo = app::make_demo("station", 400, 7);
  ASSERT_EQ(run({"export", "first.adi", "--dir", "station"}, station_env), 0) << err.str();
  const std::string total = std::to_string(demo.calls + demo.qsos);
  // The summary goes to err, even with a file named: without a FILE the ADIF text itself takes
  // out, as in the second export below.
  EXPECT_EQ(err.str(), "veldora: adif export: " + total + " QSOs written to first.adi\n");

  init("empty");
  ASSERT_EQ(run({"import", "first.adi", "--dir", "empty"}), 0) << err.str();
  EXPECT_NE(err.str().find("calls added                                      " + std::to_string(demo.calls)),
            std::string::npos)
      << err.str();
  // No FILE, so the text lands in out. The station now comes from options, as run falls back to
  // no_env.
  ASSERT_EQ(run({"export", "--dir", "empty", "--call", "DL0VDA", "--locator", "JN58TD"}), 0) << err.str();

  const auto before = records(slurp("first.adi")), after = records(out.str());
  ASSERT_EQ(after.size(), before.size());
  // Compared record by record before the whole text, so that a difference is reported with the
  // index of its record.
  for (std::size_t i = 0; i < before.size(); ++i) {
    ASSERT_TRUE(same(before[i], after[i])) << "record " << i;
  }
  EXPECT_NE(before[0][0].name, "");
  // Starts at <EOH>: the header before it may differ between the two exports, but from there on
  // the bytes must be equal.
  EXPECT_EQ(slurp("first.adi").substr(slurp("first.adi").find("<EOH>")),
            out.str().substr(out.str().find("<EOH>")));
}

TEST_F(AdifCommand, RefusalsEndWithOneLineAndStatus2) {
  init("log");
  spit("qsos.adi", "<CALL:5>DK1AA<QSO_DATE:8>19900101<BAND:2>2m<MODE:2>CW<PROP_MODE:2>MS<EOR>\n");
  std::filesystem::create_directory("adir");
  std::filesystem::create_directory("broken");
  // The second table is a good one, so the refusals for this directory can come only from the
  // CALLS.DAT written next.
  std::filesystem::copy_file("log/CALLS.QSO", "broken/CALLS.QSO");
  spit("broken/CALLS.DAT", std::string("\x05") + std::string(200, 'x'));
  // Only declared here and acquired after the loop; held earlier, it would make the imports into
  // log fail for the lock and not for their own fault.
  table::DirLock held;
  const std::string kNotATable = "not a dBASE table (first byte 0x05, where a dBASE III table has 0x03)\n";
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The texts are compared whole, so a changed wording must be changed here too. In 2460 it is the
  // minutes that are out of range: 60 is past 59.
  const Case cases[] = {
      {{"import"}, "veldora: adif import: adif import needs the FILE to read\n"},
      {{"import", "qsos.adi", "--dir", "nolog"}, "veldora: adif import: nolog holds no log: CALLS.DAT is missing "
                                                 "(veldora init makes an empty one)\n"},
      {{"import", "missing.adi", "--dir", "log"}, "veldora: adif import: cannot read missing.adi: No such file or directory\n"},
      {{"import", "qsos.adi", "--dir", "log", "--band", "2"}, "veldora: adif import: not an ADIF band: 2 (2m, 70cm, 6m ...)\n"},
      {{"import", "qsos.adi", "--dir", "log", "--prop", "LOS"}, "veldora: adif import: --prop needs one of TR AU MS ES F2 EM AE: LOS\n"},
      {{"import", "qsos.adi", "--dir", "log", "--mode-map", "FT8=PSK"},
       "veldora: adif import: mode map entry FT8=PSK: TO is none of the log's modes (SSB CW FM AM RTY FT8 FT4 MSK "
       "Q65 J65 JT4 JT9 FSK ISC FS4 JS8)\n"},
      {{"import", "qsos.adi", "--dir"}, "veldora: adif import: option --dir needs a value\n"},
      {{"import", "qsos.adi", "--force"}, "veldora: adif import: unknown option: --force\n"},
      {{"export", "--time-on", "2460", "--dir", "log"}, "veldora: adif export: --time-on needs a time HHMM such as 1200: 2460\n"},
      {{"export", "--year", "85", "--dir", "log"}, "veldora: adif export: --year needs a year such as 1992: 85\n"},
      {{"export", "--locator", "JN58", "--dir", "log"},
       "veldora: adif export: --locator JN58: not a 6-character locator such as JN58TD\n"},
      {{"export", "--call", "DL0VDA/P/MM", "--dir", "log"},
       "veldora: adif export: --call DL0VDA/P/MM: call sign longer than 10 characters\n"},
      // A refused value reaches the terminal as text, never as its control bytes.
      {{"export", "--call", "\x1b[2JDL1\xC4", "--dir", "log"},
       "veldora: adif export: --call \\x1B[2JDL1\\xC4: call sign may hold only letters, digits and '/'\n"},
      {{"export", "no/such/dir/x.adi", "--dir", "log"}, "veldora: adif export: cannot write no/such/dir/x.adi: No such file or directory\n"},
      {{"import", "adir", "--dir", "log"}, "veldora: adif import: cannot read adir: Is a directory\n"},
      {{"export", "--dir", "broken"}, "veldora: adif export: cannot read broken/CALLS.DAT: " + kNotATable},
      {{"import", "qsos.adi", "--dir", "broken"}, "veldora: adif import: cannot read broken/CALLS.DAT: " + kNotATable},
      {{"convert"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.args[0];
    // An empty line leaves the message open: for convert the status alone is checked.
    if (!c.line.empty()) {
      EXPECT_EQ(err.str(), c.line);
    }
  }
  // The lock is held by this same process, and run works in it as well, so two holders must
  // exclude each other even within one process.
  ASSERT_EQ(held.acquire("log"), table::DirLock::Result::acquired);
  EXPECT_EQ(run({"import", "qsos.adi", "--dir", "log"}), 2);
  EXPECT_EQ(err.str(), "veldora: adif import: another VELDORA is working on the data directory log\n");
  // The export only reads: it runs beside the program that holds the log.
  EXPECT_EQ(run({"export", "--dir", "log"}), 0) << err.str();
  held.release();
  // With the lock released the same file goes in, which shows that the lock caused the refusal
  // above. This run also covers the --name=value form and a band in capitals.
  EXPECT_EQ(run({"import", "qsos.adi", "--dir=log", "--band=2M", "--mode-map=FT8=CW"}), 0) << err.str();
  EXPECT_EQ(run({"import", "qsos.adi", "--dry-run=yes"}), 2);
  EXPECT_EQ(err.str(), "veldora: adif import: option --dry-run takes no value\n");
}

TEST_F(AdifCommand, DamagedRecordsAreNamedByLineAndTheImportEndsWithStatus1) {
  init("log");
  spit("qsos.adi",
       "<EOH>\n<CALL:5>DK1AA<QSO_DATE:8>19900101<BAND:2>2m<MODE:2>CW<PROP_MODE:2>MS<EOR>\n"
       "<CALL:5>DK1BB<BAND:2>2m<MODE:2>CW<PROP_MODE:2>MS<EOR>\n");
  // Status 1 although one record is good and nothing is written: a damaged record decides the
  // status in a dry run too.
  EXPECT_EQ(run({"import", "qsos.adi", "--dir", "log", "--dry-run"}), 1);
  EXPECT_NE(err.str().find("qsos.adi line 3 (byte 80): no QSO_DATE; record skipped\n"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("(dry run: nothing written)"), std::string::npos);
  EXPECT_NE(err.str().find("calls to add                                       1"), std::string::npos) << err.str();
}

// A file of the QSL service: its end mark after the last record and a
// grid square whose length takes in the line end are no damage.
TEST_F(AdifCommand, AQslServiceFileWithItsEndMarkImportsWhole) {
  init("log");
  spit("lotw.adi",
       "ARRL Logbook of the World Status Report\n<APP_LoTW_LASTQSL:19>2024-05-01 10:00:00\n<eoh>\n"
       "<CALL:5>DK1AA\n<BAND:2>2M\n<MODE:2>CW\n<PROP_MODE:2>MS\n<QSO_DATE:8>19900101\n<GRIDSQUARE:7>JO62QM\n"
       "<QSL_RCVD:1>Y\n<eor>\n\n<APP_LoTW_EOF>\n");
  EXPECT_EQ(run({"import", "lotw.adi", "--dir", "log"}), 0) << err.str();
  // Builds a whole summary row for a one-digit n. "calls added" has 11 letters and gets 44 - 11 +
  // 7 = 40 blanks, which puts the digit 51 characters after the start of the label. The newline
  // keeps 1 from matching 10.
  auto row = [](std::string label, int n) { return "  " + label.append(44 - label.size() + 7, ' ') + std::to_string(n) + "\n"; };
  EXPECT_NE(err.str().find(row("calls added", 1)), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(row("damaged records", 0)), std::string::npos) << err.str();
  table::WorkAreas db;
  db.use("log/CALLS.DAT");
  // The field was declared 7 long and took in the newline; the stored locator must be the six
  // characters alone.
  EXPECT_EQ(db.text("LOC"), "JO62QM");
  db.close();
}

}  // namespace
}  // namespace veldora
