#include "log/prefix/country_match.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace veldora::prefix {
namespace {

// A second listing replaces the first only when it moves the alias into a
// WAE-only entity.
void enter(std::unordered_map<std::string, std::string>& map, std::unordered_set<std::string>& from_wae,
           const std::string& key, const Entity& e) {
  auto [it, fresh] = map.try_emplace(key, e.code);
  if (fresh) {
    if (e.wae_only) from_wae.insert(key);
  } else if (e.wae_only && from_wae.insert(key).second) {
    it->second = e.code;
  }
}

}  // namespace

std::string log_call(std::string_view call) {
  std::string out(call.substr(0, 10));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

CountryMatch::CountryMatch(const std::vector<Entity>& entities) {
  std::unordered_set<std::string> wae_prefix, wae_call;
  for (const Entity& e : entities) {
    for (const std::string& p : e.prefixes) {
      enter(prefixes_, wae_prefix, p, e);
      longest_ = std::max(longest_, p.size());
    }
    for (const std::string& c : e.calls) enter(calls_, wae_call, c, e);
  }
}

std::string CountryMatch::longest_prefix(std::string_view text) const {
  for (size_t n = std::min(text.size(), longest_); n > 0; --n) {
    auto it = prefixes_.find(std::string(text.substr(0, n)));
    if (it != prefixes_.end()) return it->second;
  }
  return "";
}

std::string CountryMatch::best_match(std::string_view call) const {
  const std::string c = log_call(call);
  auto it = calls_.find(c);
  return it != calls_.end() ? it->second : longest_prefix(c);
}

}  // namespace veldora::prefix
