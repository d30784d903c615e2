// QSOs heard while the program runs, driven headless: a datagram arrives
// between keys, goes into the log at the call field between calls (never
// under a form), is told on the message line, and the call typed next is a
// worked one; the operator's typing goes on untouched.
#include <gtest/gtest.h>

#include "app/wsjtx_link.h"
#include "formats/wsjtx_encoder.h"
#include "log/call_entry_fixture.h"
#include "log/wsjtx/udp_sender.h"

namespace veldora::app {
namespace {

namespace enc = formats::wsjtx::testing;
using test::text;

class Heard : public logbook::testing::CallEntry {
 protected:
  void SetUp() override {
    CallEntry::SetUp();
    platform::UdpEndpoint where;
    where.port = 0;
    std::string why;
    auto socket = platform::UdpSocket::open(where, why);
    ASSERT_TRUE(socket) << why;
    fd = socket->fd();
    sender = std::make_unique<wsjtx::testing::UdpSender>(socket->endpoint().port);
    link = std::make_unique<WsjtxLink>(db, std::move(socket), "2m", "MS");
    h.con.set_idle(link->idle_work());
  }
  // A datagram arrives now: the next wait wakes for it.
  void arrives(std::vector<std::string> datagrams) {
    h.be.add_idle([this, datagrams] {
      for (const std::string& d : datagrams) sender->send(d);
      wsjtx::testing::wait_readable(fd);
    });
  }
  static std::string qso(const char* call, std::uint32_t schema, bool adif) {
    enc::QsoFields q;
    q.dx_call = call;
    q.mode = "CW";
    if (!adif) return enc::qso_logged(schema, q).bytes();
    const std::string c(call);
    return enc::logged_adif(schema, "<adif_ver:5>3.1.0 <EOH>\n<call:" + std::to_string(c.size()) + ">" + c +
                                        " <qso_date:8>20240812 <time_on:6>210215 <band:2>2m <mode:2>CW "
                                        "<prop_mode:2>MS <eor>")
        .bytes();
  }
  int fd = -1;
  std::unique_ptr<wsjtx::testing::UdpSender> sender;
  std::unique_ptr<WsjtxLink> link;
};

TEST_F(Heard, AQsoGoesInAtTheCallFieldAndIsWorkedWhenTyped) {
  // Both messages of one QSO, its ADIF again, and a datagram that is none.
  arrives({qso("SP4XYZ", 2, false), qso("SP4XYZ", 3, true), qso("SP4XYZ", 3, true), "junk"});
  h.be.add("\"sp4xyz\" Enter Esc Esc");
  run("");
  const ui::Screen* note = wait_showing(23, 3, "1 QSO logged from WSJT-X: SP4XYZ; 1 datagram that could not");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(text(*note, 4, 20, 10), "          ");  // the call field waits, empty
  const ui::Screen* worked = wait_showing(23, 3, logbook::kWorkedCallKeys);
  ASSERT_NE(worked, nullptr);
  EXPECT_EQ(text(*worked, 4, 20, 10), "SP4XYZ    ");
  EXPECT_EQ(text(*worked, 6, 60, 8), "12.08.24");
  EXPECT_EQ(records(schema::kCalls.file).size(), 7u);
}

TEST_F(Heard, NothingIsWrittenUnderAFormAndTheOperatorsTypingGoesOn) {
  std::string inbox_under_form;
  h.be.add("\"dl9zzz\" Enter");  // a new call: its form opens
  arrives({qso("OH6XYZ", 3, true)});
  h.be.add_idle([&] {
    std::vector<wsjtx::InboxEntry> entries;
    wsjtx::Inbox(db.fs(), "").read(entries);
    for (const auto& e : entries) inbox_under_form += static_cast<char>(e.status);
  });
  h.be.add("Esc");  // the form ends unsaved: the call field again
  h.be.add("\"oh\"");
  arrives({qso("G4ABC", 3, true)});
  h.be.add("\"6xyz\" Enter Esc Esc");
  run("");
  EXPECT_EQ(inbox_under_form, "N");
  // Back at the call field OH6XYZ went in; G4ABC while "OH" was typed.
  EXPECT_NE(wait_showing(23, 3, "1 QSO logged from WSJT-X: OH6XYZ"), nullptr);
  EXPECT_NE(wait_showing(23, 3, "1 QSO logged from WSJT-X: G4ABC"), nullptr);
  const ui::Screen* worked = wait_showing(23, 3, logbook::kWorkedCallKeys);
  ASSERT_NE(worked, nullptr);
  EXPECT_EQ(text(*worked, 4, 20, 10), "OH6XYZ    ");
  EXPECT_EQ(records(schema::kCalls.file).size(), 8u);
}

}  // namespace
}  // namespace veldora::app
