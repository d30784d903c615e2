// Reads arbitrary bytes as a datagram of the digital programs. A QSO must
// come with a DX call and a possible UTC date and time; whatever is read
// must be sent again by the test encoder and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "formats/wsjtx_datagram.h"
#include "formats/wsjtx_encoder.h"

using namespace veldora::formats::wsjtx;

namespace {

// std::abort raises a signal that libFuzzer reports as a crash, keeping the input. Unlike assert
// it also works in builds with NDEBUG.
void check(bool ok) {
  if (!ok) std::abort();
}

// Reads decimal digits only, so a sign or blank stops the run. The callers pass at most four
// characters, so n cannot overflow.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) {
    check(c >= '0' && c <= '9');
    n = n * 10 + (c - '0');
  }
  return n;
}

// The Julian day and milliseconds of a date and time read, checking their shape.
std::pair<std::int64_t, std::uint32_t> when(const std::string& date, const std::string& time) {
  // The lengths come first: every substr below relies on them.
  check(date.size() == 8 && time.size() == 6);
  const int y = number(date.substr(0, 4)), m = number(date.substr(4, 2)), d = number(date.substr(6, 2));
  const int hh = number(time.substr(0, 2)), mm = number(time.substr(2, 2)), ss = number(time.substr(4, 2));
  check(y >= 1900 && y <= 2099 && m >= 1 && m <= 12 && d >= 1 && d <= 31 && hh < 24 && mm < 60 && ss < 60);
  // "123456" gives ((12 * 60 + 34) * 60 + 56) * 1000 = 45296000. The largest value, for 235959, is
  // 86399000 and fits 32 bits.
  return {testing::julian_day(y, m, d), static_cast<std::uint32_t>(((hh * 60 + mm) * 60 + ss) * 1000)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Message m = read_datagram(bytes);
  // Holds in both directions: a malformed message must give a reason, and any other kind must
  // leave it empty.
  check((m.kind == Kind::malformed) == !m.reason.empty());
  // These texts come out of the datagram, so neither may be longer than the datagram itself.
  check(m.id.size() <= size && m.adif.size() <= size);
  if (m.kind == Kind::qso_logged) {
    const QsoLogged& q = m.qso;
    check(!q.dx_call.empty() && q.dx_call.size() <= size);
    testing::QsoFields f;
    // when() checks the shape and converts in one step, so a bad date stops the run before
    // anything is encoded.
    std::tie(f.day_off, f.ms_off) = when(q.date_off, q.time_off);
    std::tie(f.day_on, f.ms_on) = when(q.date_on, q.time_on);
    f.dx_call = q.dx_call, f.dx_grid = q.dx_grid, f.tx_frequency_hz = q.tx_frequency_hz, f.mode = q.mode;
    f.report_sent = q.report_sent, f.report_received = q.report_received, f.tx_power = q.tx_power;
    f.comments = q.comments, f.name = q.name, f.operator_call = q.operator_call, f.my_call = q.my_call;
    f.my_grid = q.my_grid, f.exchange_sent = q.exchange_sent, f.exchange_received = q.exchange_received;
    f.propagation_mode = q.propagation_mode;
    // Schema and id of the first reading go back in. The comparison is between values read, not
    // bytes, so the new datagram may differ from the input.
    const Message back = read_datagram(testing::qso_logged(m.schema, f, m.id).bytes());
    check(back.kind == Kind::qso_logged && back.id == m.id);
    const QsoLogged& b = back.qso;
    // Dates and times went out as day numbers and milliseconds and come back as text, so both
    // conversions must agree.
    check(b.date_off == q.date_off && b.time_off == q.time_off && b.date_on == q.date_on && b.time_on == q.time_on);
    check(b.dx_call == q.dx_call && b.dx_grid == q.dx_grid && b.tx_frequency_hz == q.tx_frequency_hz);
    check(b.mode == q.mode && b.report_sent == q.report_sent && b.report_received == q.report_received);
    check(b.tx_power == q.tx_power && b.comments == q.comments && b.name == q.name);
    check(b.operator_call == q.operator_call && b.my_call == q.my_call && b.my_grid == q.my_grid);
    check(b.exchange_sent == q.exchange_sent && b.exchange_received == q.exchange_received);
    check(b.propagation_mode == q.propagation_mode);
  }
  if (m.kind == Kind::logged_adif) {
    check(!m.adif.empty());
    const Message back = read_datagram(testing::logged_adif(m.schema, m.adif, m.id).bytes());
    check(back.kind == Kind::logged_adif && back.adif == m.adif && back.id == m.id);
  }
  return 0;
}
