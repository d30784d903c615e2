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

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/prefix/country_file.h"

namespace veldora::prefix {

class CountryMatch {
 public:
  explicit CountryMatch(const std::vector<Entity>& entities);

  // The code for a call, or "" when the file gives it no country.
  std::string best_match(std::string_view call) const;
  // The code of the longest listed prefix that text begins with, or "".
  std::string longest_prefix(std::string_view text) const;

  const std::unordered_map<std::string, std::string>& prefixes() const { return prefixes_; }
  const std::unordered_map<std::string, std::string>& calls() const { return calls_; }

 private:
  std::unordered_map<std::string, std::string> prefixes_;  // alias -> code
  std::unordered_map<std::string, std::string> calls_;     // whole call -> code
  size_t longest_ = 0;                                     // longest prefix listed
};

// The call as the log holds and searches it: first 10 characters, capitals,
// without trailing blanks.
std::string log_call(std::string_view call);

}  // namespace veldora::prefix
