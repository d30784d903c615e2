/*
 * Feeds read_datagram with datagrams built by Encoder and its helpers and compares the Message
 * that comes back with the values put in. Well-formed input has its kind checked first and then
 * its fields, with the reason printed when the kind is wrong. Damaged input has to come back as
 * malformed, with a reason that names the fault. Between these lie the tolerated cases: datagrams
 * that stop after an early field, that carry extra fields, or whose type the log does not use.
 */
#include "formats/wsjtx_datagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "formats/wsjtx_encoder.h"

namespace veldora::formats::wsjtx {
namespace {

using testing::Encoder;
using testing::julian_day;
using testing::logged_adif;
using testing::qso_logged;
using testing::QsoFields;

// The header, the line breaks and the leading newline belong to the expected value, because the
// text is compared whole. A reader that trimmed it or cut out the record would fail.
const char* const kAdif =
    "\nADIF Export<adif_ver:5>3.1.0\n<created_timestamp:15>20240812 211445\n<programid:6>WSJT-X\n"
    "<programversion:5>2.6.1\n<eoh>\n<call:6>SP4XYZ <gridsquare:4>KO03 <mode:6>MSK144 <rst_sent:3>+02 "
    "<rst_rcvd:3>-03 <qso_date:8>20240812 <time_on:6>210215 <qso_date_off:8>20240812 <time_off:6>211445 "
    "<band:2>2m <freq:10>144.360000 <station_callsign:6>DL0VDA <my_gridsquare:6>JN58TD <eor>";

// The parameter is the schema number written into the header. Each TEST_P below runs once with 2
// and once with 3, and the same bytes after the header must give the same fields.
class BothSchemas : public ::testing::TestWithParam<std::uint32_t> {};
INSTANTIATE_TEST_SUITE_P(Wsjtx, BothSchemas, ::testing::Values(2u, 3u));

TEST_P(BothSchemas, QsoLoggedGivesEveryField) {
  const Message m = read_datagram(qso_logged(GetParam(), QsoFields{}).bytes());
  ASSERT_EQ(m.kind, Kind::qso_logged) << m.reason;
  EXPECT_EQ(m.schema, GetParam());
  EXPECT_EQ(m.id, "WSJT-X");
  const QsoLogged& q = m.qso;
  EXPECT_EQ(q.date_off, "20240812");
  // The encoded time is 76485500 ms, that is 21:14:45 and a half second. The fraction is dropped,
  // not rounded up to 211446.
  EXPECT_EQ(q.time_off, "211445");
  EXPECT_EQ(q.date_on, "20240812");
  EXPECT_EQ(q.time_on, "210215");
  EXPECT_EQ(q.dx_call, "SP4XYZ");
  EXPECT_EQ(q.dx_grid, "KO03");
  EXPECT_EQ(q.tx_frequency_hz, 144360000u);
  EXPECT_EQ(q.mode, "MSK144");
  EXPECT_EQ(q.report_sent, "+02");
  EXPECT_EQ(q.report_received, "-03");
  EXPECT_EQ(q.tx_power, "500");
  EXPECT_EQ(q.comments, "Perseids");
  EXPECT_EQ(q.name, "Jan");
  EXPECT_EQ(q.operator_call, "DL0VDA");
  EXPECT_EQ(q.my_call, "DL0VDA");
  EXPECT_EQ(q.my_grid, "JN58TD");
  EXPECT_EQ(q.exchange_sent, "");
  EXPECT_EQ(q.exchange_received, "");  // sent as the null text
  EXPECT_EQ(q.propagation_mode, "MS");
}

TEST_P(BothSchemas, LoggedAdifGivesTheText) {
  const Message m = read_datagram(logged_adif(GetParam(), kAdif, "JTDX").bytes());
  ASSERT_EQ(m.kind, Kind::logged_adif) << m.reason;
  EXPECT_EQ(m.id, "JTDX");
  EXPECT_EQ(m.adif, kAdif);
}

// Cuts one complete datagram at every possible length, from nothing to the whole, and expects each
// prefix to be accepted or refused by where the cut falls.
TEST(WsjtxDatagram, QsoLoggedFromAnOlderSenderEndsEarly) {
  // Each cut at the end of a field from the name on is what some version
  // sends; every other cut is a damaged datagram.
  const Encoder full = qso_logged(3, QsoFields{});
  const std::vector<std::size_t>& ends = full.field_ends();
  // Magic, schema and type take the indexes 0 to 2. The Id and the ten fields up to the name
  // follow, so the name ends at ends[13]. A date-time counts as one field here, because Encoder
  // marks its end only once.
  const std::size_t name_end = ends[3 + 11 - 1];  // header, then Id .. name
  for (std::size_t n = 0; n <= full.bytes().size(); ++n) {
    const Message m = read_datagram(std::string_view(full.bytes()).substr(0, n));
    const bool at_field_end = std::find(ends.begin(), ends.end(), n) != ends.end();
    // Both conditions are needed. The lengths 4, 8 and 12 are field ends too, but lie inside the
    // header, and a cut between the byte count of a text and its bytes is past the name without
    // being a field end.
    if (at_field_end && n >= name_end) {
      EXPECT_EQ(m.kind, Kind::qso_logged) << n << ": " << m.reason;
      EXPECT_EQ(m.qso.dx_call, "SP4XYZ");
    } else {
      EXPECT_EQ(m.kind, Kind::malformed) << n;
      EXPECT_FALSE(m.reason.empty());
    }
  }
  const Message oldest = read_datagram(std::string_view(full.bytes()).substr(0, name_end));
  EXPECT_EQ(oldest.qso.date_on, "20240812");
  EXPECT_EQ(oldest.qso.time_on, "211445");  // no start given: the end stands for it
  EXPECT_EQ(oldest.qso.my_grid, "");
}

TEST(WsjtxDatagram, LaterFieldsAndLaterSchemasAreRead) {
  // Schema 4 is above the two that BothSchemas covers. The added text and number follow the
  // propagation mode, and the reader has to leave them unread without refusing the datagram.
  Encoder e = qso_logged(4, QsoFields{});
  e.text("a field of a later version").u32(7);
  const Message m = read_datagram(e.bytes());
  ASSERT_EQ(m.kind, Kind::qso_logged) << m.reason;
  EXPECT_EQ(m.qso.propagation_mode, "MS");

  Encoder adif = logged_adif(2, kAdif);
  // Two loose bytes are too few for even the byte count of a text, so the reader must not try to
  // parse what follows the ADIF text.
  adif.raw("\x01\x02");
  EXPECT_EQ(read_datagram(adif.bytes()).kind, Kind::logged_adif);
}

TEST(WsjtxDatagram, NullTextsReadAsEmpty) {
  QsoFields q;
  // Null is accepted for these fields, but not for the DX call, which the damaged cases below
  // refuse when it is null or empty.
  q.dx_grid = q.mode = q.report_sent = q.name = q.propagation_mode = std::nullopt;
  const Message m = read_datagram(qso_logged(2, q).bytes());
  ASSERT_EQ(m.kind, Kind::qso_logged) << m.reason;
  EXPECT_EQ(m.qso.dx_grid, "");
  EXPECT_EQ(m.qso.mode, "");
  EXPECT_EQ(m.qso.propagation_mode, "");
}

// The offset is subtracted from the sent time, and the date has to follow across midnight. 00:30
// with offset 3600 is 1800 - 3600 = -1800 s, so 23:30 of the day before. 85000 s with offset -7200
// gives 92200 s, which is 01:36:40 of the next day.
TEST(WsjtxDatagram, TimesBecomeUtc) {
  struct Case {
    std::uint8_t spec;
    std::int32_t offset;
    std::int64_t day;
    std::uint32_t ms;
    const char *date, *time;
  };
  const std::int64_t d = julian_day(2024, 1, 1);
  const Case cases[] = {
      {1, 0, d, 0, "20240101", "000000"},
      {1, 0, d, 86399999, "20240101", "235959"},
      {0, 0, d, 3600000, "20240101", "010000"},          // local time is taken as UTC
      {2, 3600, d, 1800000, "20231231", "233000"},       // 00:30 at UTC+1
      {2, -7200, d, 85000000, "20240102", "013640"},     // 23:36:40 at UTC-2
      {2, 19800, d, 43200000, "20240101", "063000"},     // noon at UTC+5:30
      {1, 0, julian_day(2000, 2, 29), 0, "20000229", "000000"},
  };
  for (const Case& c : cases) {
    // Built by hand, since qso_logged writes its date-times as UTC only. The datagram stops after
    // the name, the shortest form that is accepted.
    Encoder e(2, 5);
    e.text("WSJT-X").date_time(c.day, c.ms, c.spec, c.offset).text("OH6XYZ");
    e.text("KP20").u64(50313000).text("FT8").text("-10").text("-12").text("").text("").text("");
    const Message m = read_datagram(e.bytes());
    ASSERT_EQ(m.kind, Kind::qso_logged) << m.reason;
    EXPECT_EQ(m.qso.date_off, c.date) << int(c.spec) << " " << c.offset;
    EXPECT_EQ(m.qso.time_off, c.time) << int(c.spec) << " " << c.offset;
  }
}

TEST(WsjtxDatagram, DamagedDatagramsAreMalformedWithTheReason) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // a piece of it
  };
  // Starts from valid fields and applies a single change, so the expected reason can come from
  // nothing else.
  auto qso = [](auto change) {
    QsoFields q;
    change(q);
    return qso_logged(2, q).bytes();
  };
  // The datagram ends right after the DX call. The expected reason names the time spec, so the
  // reader has to refuse the spec before it notices that later fields are lacking.
  auto with_time = [](std::int64_t day, std::uint32_t ms, std::uint8_t spec) {
    Encoder e(2, 5);
    e.text("WSJT-X").date_time(day, ms, spec, 0).text("SP4XYZ");
    return e.bytes();
  };
  const std::int64_t today = julian_day(2024, 8, 12);
  // Several rows sit on a limit. 86400000 ms is one more than the last valid 86399999, the short
  // header has 7 of its 12 bytes, and the text past the end announces 1000 bytes where 5 follow.
  // The lengths given with the zero bytes keep them from ending the string early.
  const Case cases[] = {
      {"wrong magic", Encoder(2, 5, 0xADBCCBDB).text("WSJT-X").bytes(), "magic"},
      {"old schema", Encoder(1, 5).text("WSJT-X").bytes(), "schema 1"},
      {"short header", std::string("\xAD\xBC\xCB\xDA\0\0\0", 7), "header"},
      {"nothing", std::string(), "header"},
      {"null DX call", qso([](QsoFields& q) { q.dx_call = std::nullopt; }), "DX call"},
      {"empty DX call", qso([](QsoFields& q) { q.dx_call = ""; }), "DX call"},
      {"null date", qso([](QsoFields& q) { q.day_off = std::numeric_limits<std::int64_t>::min(); }), "date"},
      {"day 0", qso([](QsoFields& q) { q.day_off = 0; }), "date"},
      {"year 2100", qso([](QsoFields& q) { q.day_off = julian_day(2100, 1, 1); }), "date"},
      {"bad start", qso([](QsoFields& q) { q.day_on = -5; }), "start"},
      {"null time", qso([](QsoFields& q) { q.ms_off = 0xFFFFFFFF; }), "midnight"},
      {"24:00", qso([](QsoFields& q) { q.ms_off = 86400000; }), "midnight"},
      {"time zone", with_time(today, 0, 3), "time zone"},
      {"spec 9", with_time(today, 0, 9), "spec 9"},
      {"text past the end", Encoder(2, 12).text("WSJT-X").u32(1000).raw("<eor>").bytes(), "past the end"},
      {"no ADIF", logged_adif(3, std::nullopt).bytes(), "ADIF"},
      {"empty ADIF", logged_adif(3, "").bytes(), "ADIF"},
      {"no Id", Encoder(2, 6).raw(std::string_view("\0\0", 2)).bytes(), "Id"},
  };
  for (const Case& c : cases) {
    const Message m = read_datagram(c.bytes);
    EXPECT_EQ(m.kind, Kind::malformed) << c.what;
    EXPECT_NE(m.reason.find(c.reason), std::string::npos) << c.what << ": " << m.reason;
    // A fault may come after the DX call has been read, as with the bad start. Even then no
    // half-filled QSO may be handed out.
    EXPECT_EQ(m.qso.dx_call, "") << c.what;
  }
}

TEST(WsjtxDatagram, TheOtherMessages) {
  Encoder heartbeat(3, 0);
  heartbeat.text("WSJT-X").u32(3).text("2.6.1").text("a1b2c3");
  Message m = read_datagram(heartbeat.bytes());
  ASSERT_EQ(m.kind, Kind::heartbeat) << m.reason;
  EXPECT_EQ(m.heartbeat.max_schema, 3u);
  EXPECT_EQ(m.heartbeat.version, "2.6.1");
  EXPECT_EQ(m.heartbeat.revision, "a1b2c3");

  m = read_datagram(Encoder(2, 6).text("JTDX").bytes());
  EXPECT_EQ(m.kind, Kind::close);
  EXPECT_EQ(m.id, "JTDX");

  // Status, decodes and types of later versions are none of the log's business,
  // even when they are cut short.
  for (std::uint32_t type : {1u, 2u, 3u, 7u, 11u, 13u, 99u, 0xFFFFFFFFu}) {
    // The 5 stands where the byte count of the Id belongs, and no bytes follow it. The type
    // therefore has to be judged before the Id is read, or these would be malformed.
    m = read_datagram(Encoder(2, type).u32(5).bytes());
    EXPECT_EQ(m.kind, Kind::ignored) << type;
    EXPECT_EQ(m.type, type);
  }
}

}  // namespace
}  // namespace veldora::formats::wsjtx
