// The log's prefix rule applied to rows held in memory.
//
// The rows are kept as the index WAEPRF.IDX orders them: PREFIX blank-padded
// to 6 characters, ascending byte order. A call is searched as the log holds
// it (10 characters, blank-padded) with its first 6, 5, ... 1 characters;
// the first search string that some row begins with decides, and the first
// such row in PREFIX order gives the answer. This is what the WAE lookup does
// with the table on disk; the converter and the tests use it to check the
// rows before they are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/prefix/country_match.h"
#include "log/prefix/prefix_rows.h"

namespace veldora::prefix {

class PrefixLookup {
 public:
  explicit PrefixLookup(const std::vector<PrefixRow>& rows);

  // DXCC of the row the rule finds, without trailing blanks ("?" included),
  // or "" when no row begins with any of the search strings.
  std::string find(std::string_view call) const;
  // As find, but "" also for a "?" row: the code the log proposes.
  std::string country(std::string_view call) const;

  size_t size() const { return keys_.size(); }

 private:
  // The first 8 bytes of each PREFIX blank-padded, in PREFIX order, as one
  // big-endian integer: a search string is at most 6 characters, so its
  // rows are found among these alone.
  std::vector<std::uint64_t> keys_;
  std::vector<std::string> codes_;
};

// The calls for which the rule over the rows answers otherwise than the
// country file, of these probes: every listed prefix and every whole call
// the table can hold, each alone and continued by "A", "0" and "/" (a
// continued 6-character whole call aside: the table answers for it with
// the whole call). Empty when the rows are right.
std::vector<std::string> check_prefix_rows(const CountryMatch& match, const std::vector<PrefixRow>& rows);

}  // namespace veldora::prefix
