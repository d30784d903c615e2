// A hash map from fixed-length keys (call signs padded to their field
// width) to record numbers, for the lookups of the statistics: one per QSO
// of the log, so it must cost next to nothing.
//
// Keys are copied into one block; open addressing with linear probing over
// slots that hold a key's hash beside its entry number, so that a probe
// compares keys only when the hashes agree; the table doubles before it is
// half full. Every key has exactly key_len bytes. A caller that looks up
// many keys in turn can ask for a key's slot ahead (prefetch), so that the
// memory of the next lookups is on its way while this one is done.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace veldora::stats {

class CallMap {
 public:
  explicit CallMap(std::size_t key_len, std::size_t expected = 16);
  // The value of key, storing `value` when the key is new; second is true then.
  std::pair<std::uint32_t, bool> emplace(const char* key, std::uint32_t value) { return emplace(key, value, hash(key)); }
  std::pair<std::uint32_t, bool> emplace(const char* key, std::uint32_t value, std::uint64_t hash);
  std::optional<std::uint32_t> find(const char* key) const { return find(key, hash(key)); }
  std::size_t size() const { return values_.size(); }

  // The same with the key's hash computed beforehand, and the hint that a
  // key with that hash will be looked up soon.
  std::uint64_t hash(const char* key) const;
  std::optional<std::uint32_t> find(const char* key, std::uint64_t hash) const;
  // Before an emplace, the table may grow: a hint for a slot then is lost.
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  // Once the slot is there: the key and the value its first slot names.
  void prefetch_key(std::uint64_t hash) const {
    if (const std::uint64_t e = slots_[hash & mask_]) {
      const std::size_t entry = static_cast<std::uint32_t>(e) - 1;
      __builtin_prefetch(keys_.data() + entry * len_);
      __builtin_prefetch(&values_[entry]);
    }
  }

 private:
  std::size_t len_;
  std::size_t mask_ = 0;
  std::vector<char> keys_;
  std::vector<std::uint32_t> values_;
  // The upper half of the key's hash, the lower the entry number + 1; 0 = free.
  std::vector<std::uint64_t> slots_;

  bool same(std::size_t entry, const char* key) const;
  static std::uint64_t slot_of(std::uint64_t hash, std::size_t entry) {
    return (hash & 0xFFFFFFFF00000000ull) | (entry + 1);
  }
  void grow();
};

}  // namespace veldora::stats
