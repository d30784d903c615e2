/*
 * Opens a non-blocking IPv4 UDP socket and hands out its datagrams, each marked by whether its
 * sender counts. Text goes through parse_endpoint into a UdpEndpoint, UdpSocket::open binds a
 * socket for it, and receive is then called until it returns false. Addresses and ports are kept
 * in host byte order and swapped only where a socket structure is filled or read. The sender check
 * uses this computer's addresses as they were when the socket was opened.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace veldora::platform {
namespace {

constexpr std::uint32_t kLoopbackNet = 0x7F000000;  // 127.0.0.0/8
constexpr std::size_t kLargestDatagram = 65536;

sockaddr_in socket_address(std::uint32_t address, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  return a;
}

// On failure the list is empty, which leaves only loopback senders and the address given to be
// accepted.
std::vector<std::uint32_t> own_addresses() {
  std::vector<std::uint32_t> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  // An interface may have no address (a null ifa_addr) and the list mixes address families, so
  // both are checked before the cast.
  for (ifaddrs* i = list; i; i = i->ifa_next)
    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
      out.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
  ::freeifaddrs(list);
  return out;
}

}  // namespace

std::string address_text(std::uint32_t address) {
  in_addr a{htonl(address)};
  char buf[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &a, buf, sizeof buf);
  return buf;
}

std::string UdpEndpoint::text() const { return address_text(address) + ":" + std::to_string(port); }

std::string parse_endpoint(std::string_view text, UdpEndpoint& out) {
  UdpEndpoint e;
  std::string_view port = text;
  if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    const std::string address(text.substr(0, colon));
    in_addr a{};
    if (::inet_pton(AF_INET, address.c_str(), &a) != 1)
      return "not an IPv4 address such as 127.0.0.1 or 224.0.0.1 before the port";
    e.address = ntohl(a.s_addr);
    e.address_given = true;
    port = text.substr(colon + 1);
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first character that is not a digit, so "2237x" is caught by end
  // falling short of the text's end.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value > 65535)
    return "not a port from 0 to 65535 (or ADDRESS:PORT)";
  e.port = static_cast<std::uint16_t>(value);
  out = e;
  return {};
}

UdpSocket::UdpSocket(int fd, UdpEndpoint where) : fd_(fd), where_(where), own_(own_addresses()) {}

UdpSocket::~UdpSocket() { ::close(fd_); }

std::unique_ptr<UdpSocket> UdpSocket::open(const UdpEndpoint& where, std::string& error) {
  auto refuse = [&](const char* step, int err) {
    error = "cannot listen on " + where.text() + ": " + step + std::strerror(err);
    return nullptr;
  };
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return refuse("", errno);
  // From here the object owns fd, so each early return below closes it.
  std::unique_ptr<UdpSocket> s(new UdpSocket(fd, where));
  const int on = 1;
  // Several listeners share a group's port; a plain port stays one
  // program's, so a second one is told it is taken.
  if (where.multicast() && (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
                            ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0))
    return refuse("", errno);
  // The group itself, so that only datagrams sent to it come in; every
  // interface for a sender given; else the loopback address.
  const std::uint32_t bound = where.multicast() ? where.address : where.address_given ? INADDR_ANY : where.address;
  const sockaddr_in a = socket_address(bound, where.port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return refuse("", errno);
  if (where.multicast()) {
    bool joined = false;
    int last = 0;
    // One successful join is enough, so a computer without a network can still hear its own
    // programs; the error of the last failed join is reported only when both fail.
    for (std::uint32_t interface : {std::uint32_t{INADDR_LOOPBACK}, std::uint32_t{INADDR_ANY}}) {
      ip_mreq m{};
      m.imr_multiaddr.s_addr = htonl(where.address);
      m.imr_interface.s_addr = htonl(interface);
      if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) == 0) joined = true;
      else last = errno;
    }
    if (!joined) return refuse("joining the group: ", last);
  }
  sockaddr_in got{};
  socklen_t len = sizeof got;
  // Only the port is taken over: where_ must keep the address asked for, not the bound INADDR_ANY,
  // because accepted_sender compares senders with it.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&got), &len) == 0) s->where_.port = ntohs(got.sin_port);
  return s;
}

bool accepted_sender(const UdpEndpoint& where, const std::vector<std::uint32_t>& own, std::uint32_t from) {
  if ((from & 0xFF000000) == kLoopbackNet) return true;
  if (where.address_given && !where.multicast() && from == where.address) return true;
  for (std::uint32_t a : own)
    if (a == from) return true;
  return false;
}

bool UdpSocket::receive(Datagram& out) {
  // An error the system reports on the socket (an ICMP message) is no
  // datagram: the next one is read, a few times at most.
  for (int tries = 0; tries < 8; ++tries) {
    // Sized anew on each try, since a failed one clears it; the size exceeds the largest UDP
    // payload over IPv4, so nothing is cut off.
    out.bytes.resize(kLargestDatagram);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, out.bytes.data(), out.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
      out.bytes.clear();
      if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
      continue;
    }
    out.from = ntohl(from.sin_addr.s_addr);
    out.from_port = ntohs(from.sin_port);
    out.accepted = accepted_sender(where_, own_, out.from);
    // A refused datagram still returns true, with its bytes dropped. An accepted one may be empty
    // too, so callers must look at accepted, not at the length.
    out.bytes.resize(out.accepted ? static_cast<std::size_t>(n) : 0);
    return true;
  }
  return false;
}

}  // namespace veldora::platform
