// Builds datagrams as the digital programs send them, for the tests and
// the fuzz target of the datagram reader: big-endian numbers, texts as a
// byte count and bytes (or the null text), date-times as Julian day,
// milliseconds and time spec.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/wsjtx_datagram.h"

namespace veldora::formats::wsjtx::testing {

class Encoder {
 public:
  Encoder(std::uint32_t schema, std::uint32_t type, std::uint32_t magic = kMagic) {
    u32(magic).u32(schema).u32(type);
  }

  Encoder& u8(std::uint8_t v) { return big_endian(v, 1); }
  Encoder& u32(std::uint32_t v) { return big_endian(v, 4); }
  Encoder& i32(std::int32_t v) { return big_endian(static_cast<std::uint32_t>(v), 4); }
  Encoder& u64(std::uint64_t v) { return big_endian(v, 8); }
  Encoder& i64(std::int64_t v) { return big_endian(static_cast<std::uint64_t>(v), 8); }
  // A text; nullopt is the null text.
  Encoder& text(std::optional<std::string_view> s) {
    if (!s) return u32(0xFFFFFFFF);
    quiet_ = true;
    u32(static_cast<std::uint32_t>(s->size()));
    quiet_ = false;
    bytes_.append(*s);
    return mark();
  }
  // spec 0 local, 1 UTC, 2 offset from UTC (then `offset` seconds follow).
  Encoder& date_time(std::int64_t julian_day, std::uint32_t ms, std::uint8_t spec = 1, std::int32_t offset = 0) {
    quiet_ = true;
    i64(julian_day).u32(ms).u8(spec);
    if (spec == 2) i32(offset);
    quiet_ = false;
    return mark();
  }
  Encoder& raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }

  const std::string& bytes() const { return bytes_; }
  // The length of the datagram after each field written so far.
  const std::vector<std::size_t>& field_ends() const { return ends_; }

 private:
  Encoder& big_endian(std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    return quiet_ ? *this : mark();
  }
  Encoder& mark() {
    if (!quiet_) ends_.push_back(bytes_.size());
    return *this;
  }

  std::string bytes_;
  std::vector<std::size_t> ends_;
  bool quiet_ = false;
};

// The Julian day number of a Gregorian date.
inline std::int64_t julian_day(int year, int month, int day) {
  const int a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
}

// The fields of a "QSO Logged" message after the Id, all of them texts but
// the frequency; date-times as UTC.
struct QsoFields {
  std::int64_t day_off = julian_day(2024, 8, 12);
  std::uint32_t ms_off = (21 * 3600 + 14 * 60 + 45) * 1000 + 500;
  std::optional<std::string> dx_call = "SP4XYZ", dx_grid = "KO03";
  std::uint64_t tx_frequency_hz = 144360000;
  std::optional<std::string> mode = "MSK144", report_sent = "+02", report_received = "-03", tx_power = "500",
                             comments = "Perseids", name = "Jan";
  std::int64_t day_on = julian_day(2024, 8, 12);
  std::uint32_t ms_on = (21 * 3600 + 2 * 60 + 15) * 1000;
  std::optional<std::string> operator_call = "DL0VDA", my_call = "DL0VDA", my_grid = "JN58TD", exchange_sent = "",
                             exchange_received = std::nullopt, propagation_mode = "MS";
};

inline Encoder qso_logged(std::uint32_t schema, const QsoFields& q, std::string_view id = "WSJT-X") {
  Encoder e(schema, 5);
  e.text(id).date_time(q.day_off, q.ms_off).text(q.dx_call).text(q.dx_grid).u64(q.tx_frequency_hz).text(q.mode);
  e.text(q.report_sent).text(q.report_received).text(q.tx_power).text(q.comments).text(q.name);
  e.date_time(q.day_on, q.ms_on).text(q.operator_call).text(q.my_call).text(q.my_grid).text(q.exchange_sent);
  e.text(q.exchange_received).text(q.propagation_mode);
  return e;
}

inline Encoder logged_adif(std::uint32_t schema, std::optional<std::string_view> adif, std::string_view id = "WSJT-X") {
  Encoder e(schema, 12);
  e.text(id).text(adif);
  return e;
}

}  // namespace veldora::formats::wsjtx::testing
