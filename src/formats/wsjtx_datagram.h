// Reads one UDP datagram of the digital VHF programs (WSJT-X, JTDX).
//
// A datagram is big-endian in the layout of Qt's data stream: the magic
// number 0xADBCCBDA, the schema number (2 and 3 today; any from 2 on is
// read, since later schemas only add fields at the end), the message type
// and the fields of that type, the first always the sender's Id. Text
// fields are a byte count and the bytes; the count 0xFFFFFFFF is a null
// text, which the programs send for an empty field and which reads as "".
//
// Read are the heartbeat, "QSO Logged", "Close" and "Logged ADIF"; every
// other type is Ignored, as are bytes after the fields known here. A
// datagram that cannot be read (a wrong magic, a length or field running
// past the end, a QSO without a DX call, an impossible date or time, a
// time given in a named time zone) is Malformed with the reason, never an
// exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veldora::formats::wsjtx {

inline constexpr std::uint32_t kMagic = 0xADBCCBDA;

enum class Type : std::uint32_t { heartbeat = 0, qso_logged = 5, close = 6, logged_adif = 12 };

struct Heartbeat {
  std::uint32_t max_schema = 0;
  std::string version, revision;  // "" when an older sender leaves them out
};

// One QSO as the "QSO Logged" message gives it. Dates are YYYYMMDD and
// times HHMMSS, in UTC.
struct QsoLogged {
  std::string date_off, time_off;
  std::string dx_call;  // never empty
  std::string dx_grid;
  std::uint64_t tx_frequency_hz = 0;
  std::string mode, report_sent, report_received, tx_power, comments, name;
  // The fields below came with later versions of the programs; a sender
  // that ends the message before them leaves them "" (the start of the
  // QSO then is its end).
  std::string date_on, time_on;
  std::string operator_call, my_call, my_grid, exchange_sent, exchange_received;
  std::string propagation_mode;  // ADIF PROP_MODE ("MS", "EME") or ""
};

enum class Kind { heartbeat, qso_logged, close, logged_adif, ignored, malformed };

struct Message {
  Kind kind = Kind::malformed;
  std::uint32_t schema = 0, type = 0;  // as sent; 0 when the header is short
  std::string id;                      // the sender ("WSJT-X"), for every kind read
  Heartbeat heartbeat;                 // kind heartbeat
  QsoLogged qso;                       // kind qso_logged
  std::string adif;                    // kind logged_adif: an ADIF file of one record
  std::string reason;                  // kind malformed: why
};

Message read_datagram(std::string_view bytes);

}  // namespace veldora::formats::wsjtx
