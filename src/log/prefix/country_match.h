// The country file's own answer for a call: the reference the prefix table
// is built from and checked against.
//
// The answer follows the rule loggers apply to the file: a call listed as a
// whole ("=") gets that entity; otherwise the longest listed prefix that the
// call begins with decides; a call that begins with none has no country.
// The call is taken as the log holds it: its first 10 characters in
// capitals, trailing blanks dropped, and read from the left, so F/DL1ABC is
// a French call. When the same alias is listed under two entities, the
// WAE-only one wins (the log counts WAE countries); otherwise the first
// listing stands.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/country_file.h"

namespace veldora::prefix {

// Hashes a text however it is held, so that a search string needs no copy.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Alias (or whole call) -> entity code, searched by string_view.
using AliasCodes = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

class CountryMatch {
 public:
  explicit CountryMatch(const std::vector<formats::cty::Entity>& entities);

  // The code for a call, or "" when the file gives it no country.
  std::string best_match(std::string_view call) const;
  // The code of the longest listed prefix that text begins with, or "".
  std::string longest_prefix(std::string_view text) const;

  const AliasCodes& prefixes() const { return prefixes_; }
  const AliasCodes& calls() const { return calls_; }

 private:
  AliasCodes prefixes_;  // alias -> code
  AliasCodes calls_;     // whole call -> code
  size_t longest_ = 0;   // longest prefix listed
};

// The call as the log holds and searches it: first 10 characters, capitals,
// without trailing blanks.
std::string log_call(std::string_view call);

}  // namespace veldora::prefix
