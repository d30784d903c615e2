#include "log/prefix/country_match.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace veldora::prefix {
namespace {

constexpr size_t log_call_width = 10;

// A second listing replaces the first only when it moves the alias into a
// WAE-only entity. The aliases are the entities' own strings, which outlive
// the construction.
void enter(AliasCodes& map, std::unordered_set<std::string_view>& from_wae, const std::string& key, const formats::cty::Entity& e) {
  auto [it, fresh] = map.try_emplace(key, e.code);
  if (fresh) {
    if (e.wae_only) from_wae.insert(key);
  } else if (e.wae_only && from_wae.insert(key).second) {
    it->second = e.code;
  }
}

// log_call into a buffer of the caller's: the check asks for every probe.
std::string_view held_call(std::string_view call, char (&buf)[log_call_width]) {
  size_t n = std::min(call.size(), log_call_width);
  for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(call[i])));
  while (n > 0 && buf[n - 1] == ' ') --n;
  return {buf, n};
}

}  // namespace

std::string log_call(std::string_view call) {
  char buf[log_call_width];
  return std::string(held_call(call, buf));
}

CountryMatch::CountryMatch(const std::vector<formats::cty::Entity>& entities) {
  std::unordered_set<std::string_view> wae_prefix, wae_call;
  for (const formats::cty::Entity& e : entities) {
    for (const std::string& p : e.prefixes) {
      enter(prefixes_, wae_prefix, p, e);
      longest_ = std::max(longest_, p.size());
    }
    for (const std::string& c : e.calls) enter(calls_, wae_call, c, e);
  }
}

std::string CountryMatch::longest_prefix(std::string_view text) const {
  for (size_t n = std::min(text.size(), longest_); n > 0; --n) {
    auto it = prefixes_.find(text.substr(0, n));
    if (it != prefixes_.end()) return it->second;
  }
  return "";
}

std::string CountryMatch::best_match(std::string_view call) const {
  char buf[log_call_width];
  const std::string_view c = held_call(call, buf);
  auto it = calls_.find(c);
  return it != calls_.end() ? it->second : longest_prefix(c);
}

}  // namespace veldora::prefix
