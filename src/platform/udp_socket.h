// The socket on which the program hears the digital programs (WSJT-X,
// JTDX): UDP, IPv4.
//
// Where it listens is "[ADDRESS:]PORT". Without an address it listens on
// the loopback address 127.0.0.1 only. A multicast group (224.0.0.0 to
// 239.255.255.255) is joined, on the loopback interface and on the one the
// system chooses, and the port is shared, so that several programs hear
// one stream. Any other address names a computer allowed to send (the one
// WSJT-X runs on): the socket then listens on every interface of this one.
//
// Only datagrams from this computer (its loopback addresses and its own
// addresses) and from the address given are accepted; the others are
// handed out marked, for the caller to count and name, never read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veldora::platform {

inline constexpr std::uint16_t kWsjtxPort = 2237;

struct UdpEndpoint {
  std::uint32_t address = 0x7F000001;  // host order; 127.0.0.1 unless given
  std::uint16_t port = kWsjtxPort;
  bool address_given = false;
  bool multicast() const { return (address >> 28) == 0xE; }
  // "127.0.0.1:2237"
  std::string text() const;
};

// Reads "[ADDRESS:]PORT" (ADDRESS an IPv4 address such as 192.168.1.20 or
// 224.0.0.1, PORT 0 to 65535; 0 lets the system choose one). "" when read,
// else what is wrong.
std::string parse_endpoint(std::string_view text, UdpEndpoint& out);

// An IPv4 address (host order) as text.
std::string address_text(std::uint32_t address);

// Whether a socket listening at `where`, on a computer with the addresses
// `own`, takes a datagram from `from`: a loopback address, an own one, or
// the sender given.
bool accepted_sender(const UdpEndpoint& where, const std::vector<std::uint32_t>& own, std::uint32_t from);

class UdpSocket {
 public:
  // nullptr with the reason ("cannot listen on 127.0.0.1:2237: Address
  // already in use") when it cannot be had.
  static std::unique_ptr<UdpSocket> open(const UdpEndpoint& where, std::string& error);
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // For the key wait's poll: readable when a datagram waits.
  int fd() const { return fd_; }
  // Where it listens, with the port the system chose for port 0.
  const UdpEndpoint& endpoint() const { return where_; }

  struct Datagram {
    std::string bytes;     // empty for one that was refused
    std::uint32_t from = 0;
    std::uint16_t from_port = 0;
    bool accepted = false;  // from this computer or the address given
  };
  // The next datagram waiting; false when there is none (it never waits).
  bool receive(Datagram& out);

 private:
  UdpSocket(int fd, UdpEndpoint where);

  int fd_;
  UdpEndpoint where_;
  std::vector<std::uint32_t> own_;  // this computer's addresses
};

}  // namespace veldora::platform
