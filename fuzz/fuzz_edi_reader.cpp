// Reads arbitrary bytes as an EDI contest log. Every QSO handed out must
// come from its own line, at rising lines within the input, with a date
// and time of the right shape, a call in capitals and a mode 0-9; every
// QSO line met is either handed out or named as a problem, never both.
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "formats/edi_reader.h"
#include "input_lines.h"

using namespace veldora::formats::edi;

namespace {

bool digits(std::string_view s, std::size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = lines_of(bytes);

  const Log log = read_log(bytes);
  std::set<int> seen;
  int last = 0;
  for (const Qso& q : log.qsos) {
    check(q.line > last && q.line <= static_cast<int>(lines.size()));
    last = q.line;
    seen.insert(q.line);
    check(digits(q.date, 6) && digits(q.time, 4));
    check(lines[q.line - 1].find(q.date) != std::string_view::npos);
    check(!q.call.empty() && q.call.size() <= size && q.locator.size() <= size);
    for (char c : q.call) check((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/');
    check(q.mode >= 0 && q.mode <= 9 && q.points >= 0);
  }
  last = 0;
  for (const Problem& p : log.problems) {
    check(p.line > last && p.line <= static_cast<int>(lines.size()) && !p.what.empty());
    check(seen.insert(p.line).second);
    last = p.line;
  }
  if (!log.qsos.empty() || log.qso_lines > 0)
    check(log.qso_lines == static_cast<long>(log.qsos.size() + log.problems.size()));
  for (const HeaderLine& h : log.header) check(h.key.size() + h.value.size() < size);

  (void)band_of_pband(bytes.substr(0, 40));
  (void)contest_days(bytes.substr(0, 40));
  return 0;
}
