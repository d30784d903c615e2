/*
 * Empties a UDP socket and stores each QSO it announces in the inbox, returning a list of what
 * happened. take() sorts the datagrams by kind and passes QSOs to keep(), which appends them and
 * reports success or failure. The counters and the set of refused senders live in the object, so
 * they carry on from one call to the next.
 */
#include "log/wsjtx/receiver.h"

#include <cstring>

#include "formats/adif_reader.h"
#include "formats/wsjtx_datagram.h"
#include "log/wsjtx/received_qso.h"

namespace veldora::wsjtx {
namespace {

// The call of a record's fields, for what is said about it.
std::string call_in(const std::string& fields) {
  // The fields carry no end mark of their own; the reader is given one so that it sees a complete
  // record.
  const std::string record = fields + "<EOR>";
  formats::adif::Reader reader(record);
  formats::adif::Record r;
  std::vector<formats::adif::Problem> problems;
  if (!reader.next(r, problems)) return "?";
  const std::string* call = r.get("CALL");
  return call && !call->empty() ? *call : "?";
}

}  // namespace

Receiver::Receiver(platform::UdpSocket& socket, table::FileSystem& fs, std::string dir, std::string band,
                   std::string prop)
    : socket_(socket), inbox_(fs, dir), band_(std::move(band)), prop_(std::move(prop)) {}

void Receiver::keep(const std::string& sender, int message, const std::string& fields, std::vector<Heard>& out) {
  // Counted before the append, so the number includes QSOs that could not be kept.
  ++counts_.qsos;
  const Origin origin{message, sender, band_, prop_};
  if (int err = inbox_.append(origin, fields))
    out.push_back({Heard::Kind::not_kept, call_in(fields) + ": " + std::strerror(err), sender});
  else
    out.push_back({Heard::Kind::kept, call_in(fields), sender});
}

std::vector<Heard> Receiver::take() {
  std::vector<Heard> out;
  platform::UdpSocket::Datagram d;
  while (socket_.receive(d)) {
    ++counts_.datagrams;
    if (!d.accepted) {
      ++counts_.refused;
      // insert() reports true only for a new address, so a refused sender is announced once though
      // each of its datagrams is counted.
      if (refused_from_.insert(d.from).second)
        out.push_back({Heard::Kind::refused, platform::address_text(d.from), platform::address_text(d.from)});
      continue;
    }
    const formats::wsjtx::Message m = formats::wsjtx::read_datagram(d.bytes);
    switch (m.kind) {
      case formats::wsjtx::Kind::qso_logged:
        keep(m.id, 5, fields_of(m.qso), out);
        break;
      case formats::wsjtx::Kind::logged_adif: {
        std::vector<std::string> problems;
        const std::vector<std::string> records = fields_of(m.adif, problems);
        // One text can hold several records; the good ones are kept even when others are damaged.
        for (const std::string& fields : records) keep(m.id, 12, fields, out);
        for (const std::string& p : problems) {
          ++counts_.malformed;
          out.push_back({Heard::Kind::malformed, "ADIF text: " + p, m.id});
        }
        // With problems already reported, an empty result needs no second report.
        if (records.empty() && problems.empty()) {
          ++counts_.malformed;
          out.push_back({Heard::Kind::malformed, "ADIF text without a record", m.id});
        }
        break;
      }
      case formats::wsjtx::Kind::malformed:
        ++counts_.malformed;
        out.push_back({Heard::Kind::malformed, m.reason, platform::address_text(d.from)});
        break;
      case formats::wsjtx::Kind::heartbeat:
      case formats::wsjtx::Kind::close:
      case formats::wsjtx::Kind::ignored:
        ++counts_.passed_over;
        break;
    }
  }
  return out;
}

}  // namespace veldora::wsjtx
