#include "log/prefix/prefix_lookup.h"

#include <algorithm>

#include "log/prefix/country_match.h"

namespace veldora::prefix {

PrefixLookup::PrefixLookup(std::vector<PrefixRow> rows) {
  for (PrefixRow& r : rows) r.prefix.resize(std::max(r.prefix.size(), prefix_width), ' ');
  std::stable_sort(rows.begin(), rows.end(), [](const PrefixRow& a, const PrefixRow& b) { return a.prefix < b.prefix; });
  keys_.reserve(rows.size());
  codes_.reserve(rows.size());
  for (PrefixRow& r : rows) {
    keys_.push_back(std::move(r.prefix));
    std::string code = r.dxcc.substr(0, code_width);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    codes_.push_back(std::move(code));
  }
}

std::string PrefixLookup::find(std::string_view call) const {
  std::string held = log_call(call);
  held.resize(10, ' ');
  for (size_t n = prefix_width; n > 0; --n) {
    const std::string_view s(held.data(), n);
    auto it = std::lower_bound(keys_.begin(), keys_.end(), s,
                               [](const std::string& key, std::string_view v) { return std::string_view(key) < v; });
    if (it != keys_.end() && std::string_view(*it).substr(0, n) == s) return codes_[it - keys_.begin()];
  }
  return "";
}

std::string PrefixLookup::country(std::string_view call) const {
  std::string code = find(call);
  return code == no_country ? std::string() : code;
}

std::vector<std::string> check_prefix_rows(const CountryMatch& match, const std::vector<PrefixRow>& rows) {
  const PrefixLookup lookup(rows);
  std::vector<std::string> wrong;
  auto probe = [&](const std::string& text) {
    for (const std::string& call : {text, text + "A", text + "0", text + "/"}) {
      if (call.size() > prefix_width && match.calls().contains(call.substr(0, prefix_width))) continue;
      if (lookup.country(call) != match.best_match(call)) wrong.push_back(call);
    }
  };
  for (const auto& [p, code] : match.prefixes()) probe(p);
  for (const auto& [c, code] : match.calls())
    if (c.size() <= prefix_width) probe(c);
  return wrong;
}

}  // namespace veldora::prefix
