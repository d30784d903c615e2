#include "log/prefix/prefix_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace veldora::prefix {
namespace {

// A text of at most prefix_width characters packed into one integer, its
// first character in the top byte and zeros after its end: the integers
// order as the texts do, and a text's prefixes come before it.
using Key = std::uint64_t;
constexpr int key_bits = 64;

Key pack(std::string_view text) {
  Key k = 0;
  for (size_t i = 0; i < text.size(); ++i) k |= Key{static_cast<unsigned char>(text[i])} << (key_bits - 8 * (i + 1));
  return k;
}

// No character is 0, so the text ends at the last byte that is not.
size_t length(Key k) { return k == 0 ? 0 : static_cast<size_t>(key_bits - std::countr_zero(k) + 7) / 8; }

std::string unpack(Key k) {
  const size_t n = length(k);
  std::string text(n, ' ');
  for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(k >> (key_bits - 8 * (i + 1)));
  return text;
}

// Every prefix that can matter, closed under taking prefixes, as a tree in
// the texts' order (each node's subtree follows it), with the country
// file's answer for a call that is exactly that text. The answers are
// worked out down the tree, from the listings alone, so that the check
// against CountryMatch's own search is a second, independent reading.
class Trie {
 public:
  explicit Trie(const CountryMatch& match) {
    ids_.emplace(no_country, no_country_id);
    std::vector<Key> keys;
    keys.reserve(4 * match.prefixes().size() + 8 * match.calls().size());
    auto add = [&](std::string_view text) {
      for (size_t n = 1; n <= text.size(); ++n) keys.push_back(pack(text.substr(0, n)));
    };
    std::vector<std::pair<Key, int>> listed, called;
    for (const auto& [p, code] : match.prefixes())
      if (!p.empty() && p.size() <= prefix_width) {
        add(p);
        listed.emplace_back(pack(p), code_id(code));
      }
    for (const auto& [call, code] : match.calls()) {
      if (call.size() > prefix_width || code == match.longest_prefix(call)) continue;
      add(call);
      const Key k = pack(call);
      if (!call.empty()) called.emplace_back(k, code_id(code));
      if (call.size() < prefix_width)
        for (char c : call_characters)
          keys.push_back(k | Key{static_cast<unsigned char>(c)} << (key_bits - 8 * (call.size() + 1)));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    keys_ = std::move(keys);
    link(listed, called);
  }

  std::vector<PrefixRow> rows() {
    row_.assign(keys_.size(), false);
    for (int top : top_) keep(top, no_country_id);
    std::vector<PrefixRow> out;
    out.reserve(static_cast<size_t>(std::count(row_.begin(), row_.end(), true)));
    for (size_t i = 0; i < keys_.size(); ++i)
      if (row_[i]) out.push_back({unpack(keys_[i]), std::string(codes_[value_[i]])});
    return out;
  }

 private:
  static constexpr int no_country_id = 0;

  int code_id(const std::string& code) {
    auto [it, fresh] = ids_.try_emplace(code, static_cast<int>(codes_.size()));
    if (fresh) codes_.push_back(code);
    return it->second;
  }

  int node(Key k) const { return static_cast<int>(std::lower_bound(keys_.begin(), keys_.end(), k) - keys_.begin()); }

  void link(const std::vector<std::pair<Key, int>>& listed, const std::vector<std::pair<Key, int>>& called) {
    const int n = static_cast<int>(keys_.size());
    std::vector<int> own_prefix(n, -1), own_call(n, -1);
    for (const auto& [k, id] : listed) own_prefix[node(k)] = id;
    for (const auto& [k, id] : called) own_call[node(k)] = id;
    parent_.assign(n, -1);
    first_child_.assign(n, -1);
    next_sibling_.assign(n, -1);
    value_.resize(n);
    // The longest listed prefix of each node's text, "?" for none: a whole
    // call answers for itself only, its continuations go by the prefixes.
    std::vector<int> prefix_code(n);
    // In the texts' order the last node one character shorter is the parent.
    std::vector<int> at_length(prefix_width + 1, -1), last_child(n, -1);
    for (int i = 0; i < n; ++i) {
      const size_t len = length(keys_[i]);
      at_length[len] = i;
      int inherited = no_country_id;
      if (len == 1) {
        top_.push_back(i);
      } else {
        const int p = at_length[len - 1];
        parent_[i] = p;
        inherited = prefix_code[p];
        (last_child[p] < 0 ? first_child_[p] : next_sibling_[last_child[p]]) = i;
        last_child[p] = i;
      }
      prefix_code[i] = own_prefix[i] >= 0 ? own_prefix[i] : inherited;
      value_[i] = own_call[i] >= 0 ? own_call[i] : prefix_code[i];
    }
    // Children sort after their parent, so going backwards settles each
    // subtree before the node above it.
    mixed_.assign(n, false);
    for (int i = n - 1; i >= 0; --i)
      if (parent_[i] >= 0 && (mixed_[i] || value_[i] != value_[parent_[i]])) mixed_[parent_[i]] = true;
  }

  // Marks the rows the subtree of node i needs when a call that leaves the
  // rows there is answered with `above`; false when it needs none.
  bool keep(int i, int above) {
    const int value = value_[i];
    if (!mixed_[i] && value == above) return false;
    int first = -1;
    for (int c = first_child_[i]; c >= 0; c = next_sibling_[c])
      if (keep(c, value) && first < 0) first = value_[c];
    // Without its own row a node answers with the first row below it.
    if (first < 0 || first != value) row_[i] = true;
    return true;
  }

  std::vector<Key> keys_;  // sorted, no duplicates
  std::unordered_map<std::string_view, int> ids_;
  std::vector<std::string_view> codes_{no_country};  // by id, "?" first
  std::vector<int> value_;                           // code id of each node's answer
  std::vector<int> parent_, first_child_, next_sibling_;
  std::vector<bool> mixed_;  // some node below differs from the node's value
  std::vector<bool> row_;
  std::vector<int> top_;
};

}  // namespace

std::vector<std::string> drop_long_prefixes(std::vector<formats::cty::Entity>& entities) {
  std::vector<std::string> dropped;
  for (formats::cty::Entity& e : entities)
    std::erase_if(e.prefixes, [&](const std::string& p) {
      if (p.size() <= prefix_width) return false;
      dropped.push_back(p + " (" + e.name + ")");
      return true;
    });
  return dropped;
}

std::vector<PrefixRow> generate_prefix_rows(const CountryMatch& match) { return Trie(match).rows(); }

}  // namespace veldora::prefix
