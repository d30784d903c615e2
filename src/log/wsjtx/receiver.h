// Hearing the digital programs: every datagram waiting on the socket is
// read, and each QSO it announces goes into the inbox, on the disk, before
// the next datagram is read.
//
// A "Logged ADIF" message gives the records of its ADIF text, a "QSO
// Logged" message the record made of its fields (received_qso.h); both
// are kept, and the drain (inbox_drain.h) sees to it that one QSO goes
// into the log once. Heartbeats, "Close" and the types not known here are
// passed over, as are bytes after the fields known. A datagram that cannot
// be read is counted with its reason; one from a sender not accepted
// (platform/udp_socket.h) is counted and not read.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "log/wsjtx/inbox.h"
#include "platform/udp_socket.h"
#include "table/file_system.h"

namespace veldora::wsjtx {

struct Heard {
  enum class Kind {
    kept,       // a QSO in the inbox: what holds the call
    not_kept,   // a QSO the inbox could not take: what holds the call and the reason
    malformed,  // a datagram that cannot be read: the reason
    refused,    // from a sender not accepted, the first time from it: its address
  };
  Kind kind;
  std::string what;
  std::string sender;  // the message's Id; the address for the others
};

struct HeardCounts {
  long datagrams = 0, qsos = 0, malformed = 0, refused = 0, passed_over = 0;
};

class Receiver {
 public:
  // Keeps the QSOs in the inbox of dir on fs, with the band of the log and
  // the propagation for QSOs without one (a log code or "").
  Receiver(platform::UdpSocket& socket, table::FileSystem& fs, std::string dir, std::string band, std::string prop);

  int fd() const { return socket_.fd(); }
  // Reads every datagram waiting; what came, in order.
  std::vector<Heard> take();
  const HeardCounts& counts() const { return counts_; }

 private:
  void keep(const std::string& sender, int message, const std::string& fields, std::vector<Heard>& out);

  platform::UdpSocket& socket_;
  Inbox inbox_;
  std::string band_, prop_;
  HeardCounts counts_;
  std::set<std::uint32_t> refused_from_;
};

}  // namespace veldora::wsjtx
