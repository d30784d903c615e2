/*
 * Answers a call from sorted rows by binary search, shortening the search string until a row
 * begins with it. Each prefix is packed into an integer whose numeric order is its byte order, and
 * keys_ and codes_ run in parallel, so a position found in one indexes the other.
 * check_prefix_rows() builds such a lookup and compares it with CountryMatch probe by probe.
 */
#include "log/prefix/prefix_lookup.h"

#include <algorithm>

#include "log/prefix/country_match.h"

namespace veldora::prefix {

namespace {

using Key = std::uint64_t;
constexpr size_t key_bytes = sizeof(Key);

// The first 8 bytes of a PREFIX blank-padded to 6 characters.
Key pack(std::string_view prefix) {
  Key k = 0;
  for (size_t i = 0; i < key_bytes; ++i) {
    const char c = i < prefix.size() ? prefix[i] : i < prefix_width ? ' ' : '\0';
    // The first character lands in the highest byte: "DL" packs to 0x444C202020200000. The
    // unsigned cast keeps bytes above 127 from spreading sign bits over the key.
    k |= Key{static_cast<unsigned char>(c)} << (8 * (key_bytes - 1 - i));
  }
  return k;
}

// The order of PREFIX blank-padded to 6 characters.
bool padded_less(std::string_view a, std::string_view b) {
  // Compares unsigned bytes, as pack() does; the two must agree, or the keys would not ascend for
  // the binary search.
  const size_t la = std::max(a.size(), prefix_width), lb = std::max(b.size(), prefix_width);
  for (size_t i = 0; i < std::min(la, lb); ++i) {
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (ca != cb) return ca < cb;
  }
  return la < lb;
}

}  // namespace

PrefixLookup::PrefixLookup(const std::vector<PrefixRow>& rows) {
  std::vector<size_t> order(rows.size());
  // Positions are sorted instead of rows, which leaves the caller's vector untouched. The sort is
  // stable, so of equal prefixes the one given first answers.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto by_prefix = [&](size_t a, size_t b) { return padded_less(rows[a].prefix, rows[b].prefix); };
  // Rows come from the index or the generator in order already.
  if (!std::is_sorted(order.begin(), order.end(), by_prefix)) std::stable_sort(order.begin(), order.end(), by_prefix);
  keys_.reserve(rows.size());
  codes_.reserve(rows.size());
  for (size_t i : order) {
    keys_.push_back(pack(rows[i].prefix));
    std::string_view code = std::string_view(rows[i].dxcc).substr(0, code_width);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    codes_.emplace_back(code);
  }
}

std::string PrefixLookup::find(std::string_view call) const {
  std::string held = log_call(call);
  // log_call() returns at most 10 characters, so this only pads. A short call such as "DL" is thus
  // searched first as "DL" and four blanks.
  held.resize(10, ' ');
  const Key whole = pack(std::string_view(held).substr(0, prefix_width));
  for (size_t n = prefix_width; n > 0; --n) {
    // The rows' first n bytes ascend with the rows: the first row not below
    // the search string begins with it, or none does.
    const Key mask = ~Key{0} << (8 * (key_bytes - n));
    // For n = 2 the shift is 48 and the mask keeps the top two bytes. As n is at least 1, the
    // shift never reaches 64, which would be undefined.
    const Key s = whole & mask;
    auto it = std::partition_point(keys_.begin(), keys_.end(), [&](Key k) { return (k & mask) < s; });
    if (it != keys_.end() && (*it & mask) == s) return codes_[it - keys_.begin()];
  }
  return "";
}

std::string PrefixLookup::country(std::string_view call) const {
  std::string code = find(call);
  // The "?" row becomes an empty string, the same answer best_match() gives for a call without a
  // country, so the two can be compared directly.
  return code == no_country ? std::string() : code;
}

std::vector<std::string> check_prefix_rows(const CountryMatch& match, const std::vector<PrefixRow>& rows) {
  const PrefixLookup lookup(rows);
  std::vector<std::string> wrong;
  std::string call;
  auto probe = [&](const std::string& text) {
    // The zero character stands for the probe without a continuation; one prefix can therefore add
    // up to four entries to wrong.
    for (const char next : {'\0', 'A', '0', '/'}) {
      call = text;
      if (next != '\0') call.push_back(next);
      if (call.size() > prefix_width && match.calls().contains(std::string_view(call).substr(0, prefix_width))) continue;
      if (lookup.country(call) != match.best_match(call)) wrong.push_back(call);
    }
  };
  // The maps are unordered, so the order of the calls in the result is not fixed.
  for (const auto& [p, code] : match.prefixes()) probe(p);
  for (const auto& [c, code] : match.calls())
    if (c.size() <= prefix_width) probe(c);
  return wrong;
}

}  // namespace veldora::prefix
