// The rows of the prefix table WAEPRF.DAT, generated from a country file.
//
// The log looks a call up by its first 6, 5, ... 1 characters (blank-padded
// where the call is shorter) and takes, for the longest search string that
// any row begins with, the first such row in PREFIX order. The generated
// rows make that rule give every call the country file's own answer:
//  - every proper prefix of a row is a row too, so the first row under a
//    search string is the search string itself (blanks sort first) and the
//    rule becomes a longest-prefix match over the rows;
//  - a whole call that the file gives another entity than its prefix does
//    is a row, and when it is shorter than 6 characters it is followed by a
//    row for each character a longer call can continue it with, so that it
//    matches only itself;
//  - a row is left out when the rule gives the same answers without it.
// Where the file has no country for a prefix the row holds "?".
// The table cannot tell calls apart beyond their sixth character: whole
// calls longer than 6 characters keep the answer of their prefix, and a
// 6-character whole call answers for the longer calls that begin with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "log/prefix/country_match.h"

namespace veldora::prefix {

// DXCC of a row for a prefix the country file gives no country.
inline constexpr std::string_view no_country = "?";
inline constexpr size_t prefix_width = 6;
inline constexpr size_t code_width = formats::cty::entity_code_width;

struct PrefixRow {
  std::string prefix;  // 1 to 6 characters, no blanks
  std::string dxcc;    // 1 to 4 characters: an entity code or "?"

  friend bool operator==(const PrefixRow&, const PrefixRow&) = default;
};

// The characters a call can continue with after a whole call.
inline constexpr std::string_view call_characters = "/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Takes out of the entities the prefixes longer than a row holds, which the
// table cannot tell apart from their first 6 characters: a call beginning
// with one keeps the answer of the longest shorter prefix, as a whole call
// longer than 6 characters does. Returns them as "PREFIX (NAME)".
std::vector<std::string> drop_long_prefixes(std::vector<formats::cty::Entity>& entities);

// The rows for the country file's answers, in ascending order of PREFIX.
std::vector<PrefixRow> generate_prefix_rows(const CountryMatch& match);

}  // namespace veldora::prefix
