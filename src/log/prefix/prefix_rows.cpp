#include "log/prefix/prefix_rows.h"

#include <algorithm>
#include <unordered_map>

namespace veldora::prefix {
namespace {

// Every prefix that can matter, closed under taking prefixes, with the
// country file's answer for a call that is exactly that text.
class Trie {
 public:
  explicit Trie(const CountryMatch& match) : match_(match) {
    for (const auto& [p, code] : match.prefixes())
      if (p.size() <= prefix_width) add(p);
    for (const auto& [call, code] : match.calls()) {
      if (call.size() > prefix_width || code == match.longest_prefix(call)) continue;
      add(call);
      if (call.size() < prefix_width)
        for (char c : call_characters) add(call + c);
    }
    for (const auto& [text, value] : value_) names_.push_back(text);
    std::sort(names_.begin(), names_.end());
    link();
  }

  std::vector<PrefixRow> rows() {
    std::vector<PrefixRow> out;
    for (int top : top_) keep(top, std::string(no_country), out);
    std::sort(out.begin(), out.end(), [](const PrefixRow& a, const PrefixRow& b) { return a.prefix < b.prefix; });
    return out;
  }

 private:
  void add(const std::string& text) {
    for (size_t n = 1; n <= text.size(); ++n) {
      std::string p = text.substr(0, n);
      if (value_.contains(p)) continue;
      std::string code = match_.best_match(p);
      value_.emplace(std::move(p), code.empty() ? std::string(no_country) : std::move(code));
    }
  }

  void link() {
    std::unordered_map<std::string_view, int> index;
    const int n = static_cast<int>(names_.size());
    children_.resize(n);
    mixed_.assign(n, false);
    values_.resize(n);
    for (int i = 0; i < n; ++i) {
      index.emplace(names_[i], i);
      values_[i] = &value_.at(names_[i]);
    }
    std::vector<int> parent(n, -1);
    for (int i = 0; i < n; ++i) {
      const std::string_view name = names_[i];
      if (name.size() == 1) {
        top_.push_back(i);
      } else {
        parent[i] = index.at(name.substr(0, name.size() - 1));
        children_[parent[i]].push_back(i);
      }
    }
    // Children sort after their parent, so going backwards settles each
    // subtree before the node above it.
    for (int i = n - 1; i >= 0; --i)
      if (parent[i] >= 0 && (mixed_[i] || *values_[i] != *values_[parent[i]])) mixed_[parent[i]] = true;
  }

  // Adds the rows the subtree of node i needs when a call that leaves the
  // rows there is answered with `above`; false when it needs none.
  bool keep(int i, const std::string& above, std::vector<PrefixRow>& out) {
    const std::string& value = *values_[i];
    if (!mixed_[i] && value == above) return false;
    const std::string* first = nullptr;
    for (int c : children_[i])
      if (keep(c, value, out) && first == nullptr) first = values_[c];
    // Without its own row a node answers with the first row below it.
    if (first == nullptr || *first != value) out.push_back({names_[i], value});
    return true;
  }

  const CountryMatch& match_;
  std::unordered_map<std::string, std::string> value_;
  std::vector<std::string> names_;  // sorted
  std::vector<const std::string*> values_;
  std::vector<std::vector<int>> children_;
  std::vector<bool> mixed_;  // some node below differs from the node's value
  std::vector<int> top_;
};

}  // namespace

std::vector<std::string> drop_long_prefixes(std::vector<Entity>& entities) {
  std::vector<std::string> dropped;
  for (Entity& e : entities)
    std::erase_if(e.prefixes, [&](const std::string& p) {
      if (p.size() <= prefix_width) return false;
      dropped.push_back(p + " (" + e.name + ")");
      return true;
    });
  return dropped;
}

std::vector<PrefixRow> generate_prefix_rows(const CountryMatch& match) { return Trie(match).rows(); }

}  // namespace veldora::prefix
