// The country-file converter on arbitrary input: the parser never fails
// other than with its error line, whatever it accepts has codes of 1 to 4
// characters and aliases of capitals, digits and "/", and the prefix table
// made from it passes the converter's own check (the one that once ended
// the command with an abort). Two shapes of input: raw text, or records in
// a valid header, one per line of input ("PRIMARY ALIAS,ALIAS..."), which
// reach the table generator far sooner.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"
#include "log/prefix/prefix_rows.h"

using namespace veldora::formats::cty;
using namespace veldora::prefix;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool alias_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'; }

std::string records(std::string_view in) {
  std::string text;
  int n = 0;
  while (!in.empty()) {
    const std::size_t end = std::min(in.find('\n'), in.size());
    std::string_view line = in.substr(0, end);
    in.remove_prefix(std::min(end + 1, in.size()));
    const std::size_t blank = std::min(line.find(' '), line.size());
    text += "Country " + std::to_string(++n) + ": 14: 27: EU: 50.0: -10.0: -1.0: " + std::string(line.substr(0, blank)) +
            ":\n    " + std::string(line.substr(std::min(blank + 1, line.size()))) + ";\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 8192) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = (data[0] & 1) ? records(in) : std::string(in);
  CountryFile f = parse_country_file(text);
  if (!f.error.empty()) {
    check(f.entities.empty());
    return 0;
  }
  check(!f.entities.empty());
  for (const Entity& e : f.entities) {
    check(!e.code.empty() && e.code.size() <= entity_code_width);
    for (const auto* list : {&e.prefixes, &e.calls})
      for (const std::string& a : *list) {
        check(!a.empty());
        for (char c : a) check(alias_char(c));
      }
  }
  drop_long_prefixes(f.entities);
  const CountryMatch match(f.entities);
  const std::vector<PrefixRow> rows = generate_prefix_rows(match);
  for (const PrefixRow& r : rows) {
    check(!r.prefix.empty() && r.prefix.size() <= prefix_width);
    check(!r.dxcc.empty() && r.dxcc.size() <= code_width);
  }
  check(check_prefix_rows(match, rows).empty());
  return 0;
}
