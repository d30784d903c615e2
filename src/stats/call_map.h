// A hash map from fixed-length keys (call signs padded to their field
// width) to record numbers, for the lookups of the install step: one per
// QSO of the log, so it must cost next to nothing.
//
// Keys are copied into one block; open addressing with linear probing; the
// table doubles before it is half full. Every key has exactly key_len bytes.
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
  std::pair<std::uint32_t, bool> emplace(const char* key, std::uint32_t value);
  std::optional<std::uint32_t> find(const char* key) const;
  std::size_t size() const { return values_.size(); }

 private:
  std::size_t len_;
  std::size_t mask_ = 0;
  std::vector<char> keys_;
  std::vector<std::uint32_t> values_;
  std::vector<std::uint32_t> slots_;  // entry number + 1; 0 = free

  std::uint64_t hash(const char* key) const;
  void grow();
};

}  // namespace veldora::stats
