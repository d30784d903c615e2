// The socket and the receiver: datagrams of our own encoder sent to a
// port the system chose, every QSO kept in the inbox, the rest passed over
// or counted, and where a socket listens and whom it accepts.
#include <gtest/gtest.h>

#include "formats/wsjtx_encoder.h"
#include "log/wsjtx/receiver.h"
#include "udp_sender.h"
#include "wsjtx_fixture.h"

namespace veldora::wsjtx {
namespace {

namespace enc = formats::wsjtx::testing;

using testing::UdpSender;
using testing::wait_readable;

class ReceiverTest : public testing::WsjtxDir {};

// Eight datagrams go in and seven entries come out. The two QSO Logged messages give one QSO each
// and the Logged ADIF message gives two, three datagrams are malformed, and the two passed over
// leave only a count. So 3 + 3 + 2 datagrams make 8, but the QSOs are 4.
TEST_F(ReceiverTest, EveryQsoIsKeptAndTheRestPassedOverOrCounted) {
  write_log({}, {});
  platform::UdpEndpoint where;
  where.port = 0;
  std::string why;
  auto socket = platform::UdpSocket::open(where, why);
  ASSERT_TRUE(socket) << why;
  // The endpoint must show the port the system bound, not the 0 asked for, because the sender
  // below aims at it.
  EXPECT_NE(socket->endpoint().port, 0);
  EXPECT_EQ(socket->endpoint().text().rfind("127.0.0.1:", 0), 0u);
  Receiver r(*socket, table::posix_file_system(), dir, "2m", "MS");
  UdpSender s(socket->endpoint().port);

  enc::QsoFields q;  // SP4XYZ, MSK144, 12 August 2024
  s.send(enc::qso_logged(2, q).bytes());
  // Bytes after the last known field must not spoil a message: this QSO is still kept, and its
  // MODE is read back from the inbox below.
  s.send(enc::qso_logged(3, q).raw("a field of a later version").bytes());
  s.send(enc::logged_adif(3, "<adif_ver:5>3.1.0 <EOH>\n<call:6>OH6XYZ <qso_date:8>20240812 <eor>\n"
                             "<call:5>G4ABC <qso_date:8>20240812 <eor>").bytes());
  s.send(enc::Encoder(3, 0).text("WSJT-X").u32(3).text("2.6.1").text("x").bytes());  // heartbeat
  s.send(enc::Encoder(3, 99).text("WSJT-X").bytes());                                // a type not known
  s.send(enc::Encoder(3, 5, 0x12345678).bytes());                                    // wrong magic
  // The text claims 400 bytes but only the five of "<call" follow.
  s.send(enc::Encoder(3, 12).text("WSJT-X").u32(400).raw("<call").bytes());          // past the end
  s.send(enc::logged_adif(3, "<adif_ver:5>3.1.0 <EOH>").bytes());                    // no record
  std::vector<Heard> heard;
  // The heartbeat and the unknown type add nothing to heard, so the loop counts to 4 + 3, not to
  // the datagrams sent. One take may bring several entries or none. The malformed datagrams are
  // sent last, so the two passed over are already counted when the seventh entry arrives.
  while (heard.size() < 7) {
    wait_readable(socket->fd());
    for (Heard& h : r.take()) heard.push_back(std::move(h));
  }
  ASSERT_EQ(heard.size(), 7u);
  std::string kinds;
  for (const Heard& h : heard) kinds += h.kind == Heard::Kind::kept ? 'k' : h.kind == Heard::Kind::malformed ? 'm' : '?';
  EXPECT_EQ(kinds, "kkkkmmm");
  EXPECT_EQ(heard[0].what, "SP4XYZ");
  EXPECT_EQ(heard[3].what, "G4ABC");
  EXPECT_EQ(heard[4].what, "not a message of the digital programs (magic number 12345678)");
  EXPECT_EQ(r.counts().datagrams, 8);
  EXPECT_EQ(r.counts().qsos, 4);
  EXPECT_EQ(r.counts().malformed, 3);
  EXPECT_EQ(r.counts().passed_over, 2);
  std::vector<InboxEntry> entries;
  ASSERT_EQ(Inbox(table::posix_file_system(), dir).read(entries), 0);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].origin.message, 5);
  // The prop comes from the "MS" given to the Receiver above.
  EXPECT_EQ(entries[0].origin.prop, "MS");
  EXPECT_EQ(*entries[1].record.get("MODE"), "MSK144");
  EXPECT_EQ(entries[2].origin.message, 12);
  EXPECT_EQ(*entries[3].record.get("CALL"), "G4ABC");
}

TEST_F(ReceiverTest, AGroupIsJoinedAndSharedAPortIsNot) {
  platform::UdpEndpoint group;
  ASSERT_EQ(platform::parse_endpoint("224.0.0.1:0", group), "");
  std::string why;
  auto first = platform::UdpSocket::open(group, why);
  ASSERT_TRUE(first) << why;
  // Port 0 let the system choose for the first socket; the second must ask for that same port, or
  // the two would share nothing.
  group.port = first->endpoint().port;
  auto second = platform::UdpSocket::open(group, why);
  ASSERT_TRUE(second) << why;
  UdpSender s(group.port, 0xE0000001);
  s.send("hello");
  for (platform::UdpSocket* socket : {first.get(), second.get()}) {
    wait_readable(socket->fd());
    platform::UdpSocket::Datagram d;
    ASSERT_TRUE(socket->receive(d));
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(d.bytes, "hello");
    // Each member gets its own copy, and just one: a further receive finds the queue empty and
    // returns false instead of blocking.
    EXPECT_FALSE(socket->receive(d));
  }
  // A plain port belongs to one program: the second is told.
  platform::UdpEndpoint plain;
  plain.port = 0;
  auto one = platform::UdpSocket::open(plain, why);
  ASSERT_TRUE(one);
  // The first socket stays open in this scope, so its port is still taken when the second open
  // asks for it.
  plain.port = one->endpoint().port;
  EXPECT_FALSE(platform::UdpSocket::open(plain, why));
  EXPECT_EQ(why, "cannot listen on " + plain.text() + ": Address already in use");
}

TEST(Endpoint, ReadsPortsAddressesAndGroups) {
  struct Case {
    const char* text;
    const char* why;
    const char* shown;
    bool multicast;
  } cases[] = {
      {"2237", "", "127.0.0.1:2237", false},
      {"0", "", "127.0.0.1:0", false},
      {"192.168.1.20:2238", "", "192.168.1.20:2238", false},
      {"224.0.0.1:2237", "", "224.0.0.1:2237", true},
      {"239.255.0.1:5000", "", "239.255.0.1:5000", true},
      {"65536", "not a port from 0 to 65535 (or ADDRESS:PORT)", "", false},
      {"", "not a port from 0 to 65535 (or ADDRESS:PORT)", "", false},
      {"22x", "not a port from 0 to 65535 (or ADDRESS:PORT)", "", false},
      {"localhost:2237", "not an IPv4 address such as 127.0.0.1 or 224.0.0.1 before the port", "", false},
      {"1.2.3:2237", "not an IPv4 address such as 127.0.0.1 or 224.0.0.1 before the port", "", false},
  };
  for (const Case& c : cases) {
    platform::UdpEndpoint e;
    EXPECT_EQ(platform::parse_endpoint(c.text, e), c.why) << c.text;
    if (*c.why) continue;
    EXPECT_EQ(e.text(), c.shown);
    EXPECT_EQ(e.multicast(), c.multicast) << c.text;
  }
}

TEST(Endpoint, AcceptsThisComputerAndTheSenderGiven) {
  const std::vector<std::uint32_t> own = {0xC0000202};  // 192.0.2.2
  platform::UdpEndpoint loopback, sender, group;
  ASSERT_EQ(platform::parse_endpoint("2237", loopback), "");
  ASSERT_EQ(platform::parse_endpoint("192.168.1.20:2237", sender), "");
  ASSERT_EQ(platform::parse_endpoint("224.0.0.1:2237", group), "");
  struct Case {
    // A reference, so the three endpoints must be parsed before the loop reads them and must
    // outlive the table.
    const platform::UdpEndpoint& where;
    std::uint32_t from;
    bool accepted;
  } cases[] = {
      {loopback, 0x7F000001, true},  {loopback, 0x7F0000FE, true}, {loopback, 0xC0000202, true},
      {loopback, 0xC0A80114, false}, {sender, 0xC0A80114, true},   {sender, 0xC0A80115, false},
      {group, 0x7F000001, true},     {group, 0xE0000001, false},   {group, 0xC0A80114, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::accepted_sender(c.where, own, c.from), c.accepted) << platform::address_text(c.from);
}

}  // namespace
}  // namespace veldora::wsjtx
