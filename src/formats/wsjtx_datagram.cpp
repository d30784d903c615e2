/*
 * Decodes one binary message of the digital-mode programs into a Message. read_datagram() checks
 * the magic number and the schema first, then reads the fields in wire order through one Fields
 * cursor. Reads chained by && stop at the first field that fails, and the cursor keeps its reason,
 * so the value of a chain can be dropped. A failure found at the end makes the whole message
 * malformed and empties its content.
 */
#include "formats/wsjtx_datagram.h"

#include <cstdio>

namespace veldora::formats::wsjtx {

namespace {

constexpr std::uint32_t kNullText = 0xFFFFFFFF;
constexpr std::int64_t kFirstDay = 2415021;  // Julian day of 1 January 1900
constexpr std::int64_t kLastDay = 2488069;   // Julian day of 31 December 2099
constexpr std::int64_t kDaySeconds = 86400;

// Reads the fields of a datagram in turn. The first read that does not fit
// sets the reason, and every read after it fails too.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}

  bool at_end() const { return pos_ == bytes_.size(); }
  bool failed() const { return !reason_.empty(); }
  const std::string& reason() const { return reason_; }
  void fail(std::string reason) {
    if (reason_.empty()) reason_ = std::move(reason);
  }

  template <typename T>
  bool number(T& out, const char* what) {
    using U = std::make_unsigned_t<T>;
    if (failed()) return false;
    if (bytes_.size() - pos_ < sizeof(T)) {
      fail(std::string(what) + " runs past the end");
      return false;
    }
    U v = 0;
    // The most significant byte comes first: 00 00 01 02 gives 258. Gathering in the unsigned type
    // keeps the shifts defined for signed fields, whose sign appears in the final cast: FF FF FF
    // FF becomes -1.
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>((v << 8) | static_cast<unsigned char>(bytes_[pos_++]));
    out = static_cast<T>(v);
    return true;
  }

  bool text(std::string& out, const char* what) {
    std::uint32_t length = 0;
    if (!number(length, what)) return false;
    // A null text has this length and no bytes; it reads as empty, like a length of 0.
    if (length == kNullText) {
      out.clear();
      return true;
    }
    // pos_ never passes the size, so the difference cannot wrap; comparing the length with it,
    // rather than adding it to pos_, keeps a huge length from overflowing.
    if (bytes_.size() - pos_ < length) {
      fail(std::string(what) + " of " + std::to_string(length) + " bytes runs past the end");
      return false;
    }
    out.assign(bytes_.substr(pos_, length));
    pos_ += length;
    return true;
  }

  // A later field: absent when the datagram ends before it.
  bool optional_text(std::string& out, const char* what) { return at_end() || text(out, what); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::string reason_;
};

std::string digits(long long v, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*lld", width, v);
  return buf;
}

// YYYYMMDD of a Julian day number of the Gregorian calendar (day >= 0).
std::string gregorian(std::int64_t jd) {
  // Counts years from March, so that the leap day comes last: m = 0 is March, and 10 and 11 are
  // January and February of the next year. For 2451545: b = 67, c = 36465, d = 99, e = 306, m =
  // 10, hence day 1, month 1, year 2000.
  const std::int64_t a = jd + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  const std::int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  const std::int64_t day = e - (153 * m + 2) / 5 + 1, month = m + 3 - 12 * (m / 10);
  const std::int64_t year = 100 * b + d - 4800 + m / 10;
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

// A QDateTime as a UTC date and time.
bool date_time(Fields& f, std::string& date, std::string& time, const char* what) {
  std::int64_t jd = 0;
  std::uint32_t ms = 0;
  std::uint8_t spec = 0;
  std::int32_t offset = 0;
  if (!f.number(jd, what) || !f.number(ms, what) || !f.number(spec, what)) return false;
  // Spec 0 is the sender's local time; the programs send their log times in
  // UTC, so it is taken as UTC.
  if (spec == 2 && !f.number(offset, what)) return false;
  if (spec == 3) {
    f.fail(std::string(what) + " is given in a named time zone");
    return false;
  }
  if (spec > 3) {
    f.fail(std::string(what) + " has the unknown time spec " + std::to_string(spec));
    return false;
  }
  if (ms >= kDaySeconds * 1000) {
    f.fail(std::string(what) + ": " + std::to_string(ms) + " ms is past midnight");
    return false;
  }
  // One day of slack on both sides, as the offset may still move the date into range. The exact
  // range is tested after the shift.
  if (jd < kFirstDay - 1 || jd > kLastDay + 1) {
    f.fail(std::string(what) + ": day " + std::to_string(jd) + " is not a date from 1900 to 2099");
    return false;
  }
  std::int64_t seconds = static_cast<std::int64_t>(ms / 1000) - offset, day = jd;
  // Rounds down, where plain division would round toward zero. 00:30:00 at offset 3600 gives
  // seconds = -1800, so day goes back by 1 and seconds becomes 84600, which is 23:30:00 of the day
  // before.
  day += seconds >= 0 ? seconds / kDaySeconds : -((-seconds + kDaySeconds - 1) / kDaySeconds);
  seconds -= (day - jd) * kDaySeconds;
  if (day < kFirstDay || day > kLastDay) {
    f.fail(std::string(what) + " is not a date from 1900 to 2099");
    return false;
  }
  date = gregorian(day);
  time = digits(seconds / 3600, 2) + digits(seconds / 60 % 60, 2) + digits(seconds % 60, 2);
  return true;
}

void read_qso(Fields& f, QsoLogged& q) {
  if (!date_time(f, q.date_off, q.time_off, "end of the QSO") || !f.text(q.dx_call, "DX call")) return;
  if (q.dx_call.empty()) {
    f.fail("the DX call is empty");
    return;
  }
  f.text(q.dx_grid, "DX grid") && f.number(q.tx_frequency_hz, "Tx frequency") && f.text(q.mode, "mode") &&
      f.text(q.report_sent, "report sent") && f.text(q.report_received, "report received") &&
      f.text(q.tx_power, "Tx power") && f.text(q.comments, "comments") && f.text(q.name, "name");
  if (f.failed()) return;
  // A datagram may end after the name; the start is then set equal to the end. If bytes remain, a
  // whole start time is required, and the texts after it may be missing from the end.
  if (f.at_end()) {
    q.date_on = q.date_off;
    q.time_on = q.time_off;
    return;
  }
  date_time(f, q.date_on, q.time_on, "start of the QSO") && f.optional_text(q.operator_call, "operator call") &&
      f.optional_text(q.my_call, "my call") && f.optional_text(q.my_grid, "my grid") &&
      f.optional_text(q.exchange_sent, "exchange sent") && f.optional_text(q.exchange_received, "exchange received") &&
      f.optional_text(q.propagation_mode, "propagation mode");
}

}  // namespace

Message read_datagram(std::string_view bytes) {
  Message m;
  Fields f(bytes);
  std::uint32_t magic = 0;
  if (!f.number(magic, "magic number") || !f.number(m.schema, "schema number") || !f.number(m.type, "message type")) {
    m.reason = "shorter than a message header";
    return m;
  }
  if (magic != kMagic) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(magic));
    m.reason = std::string("not a message of the digital programs (magic number ") + hex + ")";
    return m;
  }
  if (m.schema < 2) {
    m.reason = "schema " + std::to_string(m.schema) + " is older than 2";
    return m;
  }
  switch (static_cast<Type>(m.type)) {
    case Type::heartbeat:
      m.kind = Kind::heartbeat;
      f.text(m.id, "Id") && f.number(m.heartbeat.max_schema, "maximum schema") &&
          f.optional_text(m.heartbeat.version, "version") && f.optional_text(m.heartbeat.revision, "revision");
      break;
    case Type::qso_logged:
      m.kind = Kind::qso_logged;
      if (f.text(m.id, "Id")) read_qso(f, m.qso);
      break;
    case Type::close:
      m.kind = Kind::close;
      f.text(m.id, "Id");
      break;
    case Type::logged_adif:
      m.kind = Kind::logged_adif;
      if (f.text(m.id, "Id") && f.text(m.adif, "ADIF text") && m.adif.empty()) f.fail("the ADIF text is empty");
      break;
    default:
      // Other types are no error; they return before the id is read.
      m.kind = Kind::ignored;
      return m;
  }
  if (f.failed()) {
    m.kind = Kind::malformed;
    // Whatever was read of the content before the failure is wiped; schema and type stay, and so
    // does the id if it was read.
    m.reason = f.reason();
    m.heartbeat = {};
    m.qso = {};
    m.adif.clear();
  }
  return m;
}

}  // namespace veldora::formats::wsjtx
