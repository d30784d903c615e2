// The inbox file and its drain into the log: one QSO per QSO, whichever
// messages announce it and however often; the import's rules for each.
#include <gtest/gtest.h>

#include "log/wsjtx/received_qso.h"
#include "wsjtx_fixture.h"

namespace veldora::wsjtx {
namespace {

using testing::Rows;

class InboxTest : public testing::WsjtxDir {};

TEST_F(InboxTest, RecordsAreLinesWithTheirStatusAndATornLineIsCutOff) {
  write_log({}, {});
  keep(qso("SP4XYZ", "20240501", "120000"));
  // A crash of the machine inside an append left half a line.
  {
    std::string bytes = table::testing::slurp(at("WSJTX.ADI"));
    table::testing::spit(at("WSJTX.ADI"), bytes + "<APP_VELDORA_STATUS:1>N <CALL:6>OH6");
  }
  keep(qso("OH6XYZ", "20240501", "123000"), 5, "ES");
  std::vector<InboxEntry> entries;
  ASSERT_EQ(Inbox(table::posix_file_system(), dir).read(entries), 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(*entries[1].record.get("CALL"), "OH6XYZ");
  EXPECT_EQ(entries[1].origin.message, 5);
  EXPECT_EQ(entries[1].origin.prop, "ES");
  EXPECT_EQ(entries[0].origin.sender, "WSJT-X");
  ASSERT_EQ(Inbox(table::posix_file_system(), dir).mark({{entries[1].offset, Status::skipped}}), 0);
  EXPECT_EQ(statuses(), "NS");
  // The file is ADIF, the torn line gone: every reader sees the two records.
  const std::string inbox = table::testing::slurp(at("WSJTX.ADI"));
  formats::adif::Reader reader(inbox);
  formats::adif::Record r;
  std::vector<formats::adif::Problem> problems;
  int records = 0;
  while (reader.next(r, problems)) ++records;
  EXPECT_EQ(records, 2);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(inbox.find("OH6\n"), std::string::npos);
}

TEST_F(InboxTest, OneQsoGoesInOnceWhateverAnnouncesIt) {
  write_log({{"DL", "DL1ABC", "", "", "20240501", "CW", "MS", "", ""}}, {});
  const std::string sp = qso("SP4XYZ", "20240501", "120015");
  keep(sp, 5);                                          // QSO Logged, then
  keep(sp);                                             // its Logged ADIF: a repeat
  keep(sp);                                             // announced again: a repeat
  keep(qso("SP4XYZ", "20240501", "1230"));              // the same station later: a QSO
  keep(qso("DL1ABC", "20240501", "090000"));            // entered by hand before
  keep(qso("G4ABC", "20240501", "100000", "<BAND:3>6m <MODE:2>CW <PROP_MODE:2>ES "));
  keep(qso("OH6XYZ", "20240501", "110000", "<BAND:2>2m <MODE:2>CW "), 12, "TR");  // the receiver's --prop
  keep(qso("OH7XYZ", "20240501", "110500", "<BAND:2>2m <MODE:2>CW "));
  const Drained d = drain();
  EXPECT_EQ(statuses(), "RLRLDSLS");
  EXPECT_EQ(qsos(), (Rows{{"DL1ABC", "20240501", "CW", "MS"},
                          {"SP4XYZ", "20240501", "CW", "MS"},
                          {"OH6XYZ", "20240501", "CW", "TR"},
                          {"SP4XYZ", "20240501", "CW", "MS"}}));
  ASSERT_EQ(d.qsos.size(), 6u);
  EXPECT_EQ(d.qsos[0].outcome, DrainedQso::Outcome::new_call);
  EXPECT_EQ(d.qsos[1].outcome, DrainedQso::Outcome::further_qso);
  EXPECT_EQ(d.qsos[2].outcome, DrainedQso::Outcome::duplicate);
  EXPECT_EQ(d.qsos[3].why, "other band");
  EXPECT_EQ(d.qsos[5].why, "no PROP_MODE (see --prop)");
  // Drained again, and with the same QSOs announced once more: nothing.
  keep(sp);
  EXPECT_TRUE(drain().qsos.empty());
  EXPECT_EQ(statuses(), "RLRLDSLSR");
  EXPECT_EQ(qsos().size(), 4u);
  // A later QSO of a key the log holds from the inbox is a QSO of its own.
  keep(qso("OH6XYZ", "20240501", "111500", "<BAND:2>2m <MODE:2>CW "), 12, "TR");
  ASSERT_EQ(drain().qsos.size(), 1u);
  EXPECT_EQ(statuses(), "RLRLDSLSRL");
  EXPECT_EQ(qsos().size(), 5u);
}

TEST_F(InboxTest, AQsoLoggedMessageWaitsForItsLoggedAdif) {
  write_log({}, {});
  const std::string t5 = qso("SP4XYZ", "20240501", "120015", "<BAND:2>2m <MODE:2>CW <PROP_MODE:2>MS <NAME:3>JAN ");
  keep(t5, 5);
  EXPECT_TRUE(drainer.due(table::posix_file_system(), 0));
  Drained d = drain(0);
  EXPECT_TRUE(d.qsos.empty());
  EXPECT_EQ(d.waiting, 1);
  EXPECT_FALSE(drainer.due(table::posix_file_system(), kAdifWaitMs - 1));
  // The ADIF record comes and stands for the QSO.
  keep(qso("SP4XYZ", "20240501", "120015", "<BAND:2>2m <MODE:2>CW <PROP_MODE:2>MS <NAME:4>JANA "));
  EXPECT_TRUE(drainer.due(table::posix_file_system(), 10));
  d = drain(10);
  EXPECT_EQ(statuses(), "RL");
  EXPECT_EQ(rows(schema::kCalls).at(0).at(2), "JANA");
  // A sender of QSO Logged alone: the QSO goes in once the wait is over.
  keep(qso("OH6XYZ", "20240501", "130000"), 5);
  EXPECT_EQ(drain(20).waiting, 1);
  EXPECT_TRUE(drainer.due(table::posix_file_system(), 20 + kAdifWaitMs));
  EXPECT_EQ(drain(20 + kAdifWaitMs).qsos.size(), 1u);
  EXPECT_EQ(statuses(), "RLL");
}

TEST_F(InboxTest, AQsoLoggedMessageBecomesTheFieldsOfAnAdifRecord) {
  formats::wsjtx::QsoLogged q;
  q.dx_call = "SP4XYZ";
  q.date_on = q.date_off = "20240812";
  q.time_on = "210215";
  q.time_off = "211445";
  q.dx_grid = "KO03";
  q.tx_frequency_hz = 144360000;
  q.mode = "FT4";
  q.name = "Jan\nKowalski";
  q.propagation_mode = "MS";
  const std::string f = fields_of(q);
  EXPECT_EQ(f,
            "<CALL:6>SP4XYZ <QSO_DATE:8>20240812 <TIME_ON:6>210215 <QSO_DATE_OFF:8>20240812 <TIME_OFF:6>211445 "
            "<GRIDSQUARE:4>KO03 <FREQ:10>144.360000 <BAND:2>2m <MODE:4>MFSK <SUBMODE:3>FT4 <NAME:12>Jan Kowalski "
            "<PROP_MODE:2>MS ");
  // The same QSO from its ADIF record is the same QSO.
  std::vector<std::string> problems;
  const auto records = fields_of("<adif_ver:5>3.1.0 <EOH>\n<call:6>SP4XYZ <qso_date:8>20240812 <time_on:4>2102 <eor>",
                                 problems);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(problems.empty());
  auto record = [](const std::string& fields) {
    const std::string text = fields + "<EOR>";
    formats::adif::Reader reader(text);
    formats::adif::Record r;
    std::vector<formats::adif::Problem> p;
    reader.next(r, p);
    return r;
  };
  EXPECT_EQ(identity(record(f)), identity(record(records[0])));
  EXPECT_NE(identity(record(f)), identity(record(qso("SP4XYZ", "20240812", "2103"))));
}

}  // namespace
}  // namespace veldora::wsjtx
