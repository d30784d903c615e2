// Datagrams to a socket of the program, from 127.0.0.1, as the digital
// programs send them (formats/wsjtx_encoder.h builds them).
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace veldora::wsjtx::testing {

class UdpSender {
 public:
  // To a port of 127.0.0.1, or of a group (then through the loopback interface).
  explicit UdpSender(std::uint16_t port, std::uint32_t to = INADDR_LOOPBACK) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(to);
    in_addr lo{htonl(INADDR_LOOPBACK)};
    ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
  }
  ~UdpSender() { ::close(fd_); }
  UdpSender(const UdpSender&) = delete;
  UdpSender& operator=(const UdpSender&) = delete;

  void send(const std::string& d) {
    ASSERT_EQ(::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_),
              static_cast<ssize_t>(d.size()));
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

// Waits until a datagram waits on fd: loopback delivers at once, but not
// always before sendto returns.
inline void wait_readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
}

}  // namespace veldora::wsjtx::testing
