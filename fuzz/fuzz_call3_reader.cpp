// Reads arbitrary bytes as a CALL3.TXT station list. Stations must come at
// rising lines within the input, each from a line with a comma, with a
// call in capitals; writing them out again and reading that back gives the
// same stations, less those the writer names as left out.
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "formats/call3.h"
#include "input_lines.h"

using namespace veldora::formats::call3;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = lines_of(bytes);

  const List list = read_list(bytes);
  (void)looks_like_call3(bytes);
  std::set<int> seen;
  int last = 0;
  std::vector<Entry> entries;
  for (const Station& s : list.stations) {
    check(s.line > last && s.line <= static_cast<int>(lines.size()));
    last = s.line;
    seen.insert(s.line);
    check(lines[s.line - 1].find(',') != std::string_view::npos);
    check(!s.call.empty() && s.call.size() + s.locator.size() < size);
    for (char c : s.call) check(!(c >= 'a' && c <= 'z'));
    entries.push_back({s.call, s.locator});
  }
  last = 0;
  for (const Problem& p : list.problems) {
    check(p.line > last && p.line <= static_cast<int>(lines.size()) && !p.what.empty());
    check(seen.insert(p.line).second);
    last = p.line;
  }

  const Written w = write_list(entries, veldora::Date());
  const List back = read_list(w.text);
  check(back.problems.empty());
  check(back.stations.size() + w.left_out == list.stations.size());
  std::size_t i = 0;
  for (const Station& s : back.stations) {
    while (i < list.stations.size() &&
           (list.stations[i].call != s.call || list.stations[i].locator != s.locator))
      ++i;
    check(i < list.stations.size());
    ++i;
  }
  return 0;
}
