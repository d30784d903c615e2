/*
 * Keeps each distinct key once in a contiguous block, its value at the same entry number, and
 * reaches both through a power-of-two array of slots. Lookup and insertion start at the hash's low
 * bits, walk to the next slot on a clash and stop at a free one; growing moves slots only, so
 * entry numbers stay valid. A hash passed in must come from this map's own hash function for the
 * same key.
 */
#include "stats/call_map.h"

#include <cstring>

namespace veldora::stats {

CallMap::CallMap(std::size_t key_len, std::size_t expected) : len_(key_len) {
  // At least twice the expected count, as a power of two so that mask_ can stand in for a
  // remainder: 100 expected keys give 256 slots.
  std::size_t n = 16;
  while (n < expected * 2) n *= 2;
  slots_.assign(n, 0);
  mask_ = n - 1;
  keys_.reserve(expected * key_len);
  values_.reserve(expected);
}

std::uint64_t CallMap::hash(const char* key) const {
  // Eight bytes at a time, each word mixed in by a multiplication; the
  // last word is filled up with zeros.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ len_;
  std::size_t i = 0;
  for (; i + 8 <= len_; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, key + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  if (i < len_) {
    std::uint64_t w = 0;
    std::memcpy(&w, key + i, len_ - i);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

void CallMap::grow() {
  std::vector<std::uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, 0);
  mask_ = slots_.size() - 1;
  for (std::uint64_t e : old) {
    if (!e) continue;
    const std::size_t entry = static_cast<std::uint32_t>(e) - 1;
    // A slot keeps only the upper half of the hash, so the new home is worked out from the stored
    // key.
    std::size_t s = hash(keys_.data() + entry * len_) & mask_;
    while (slots_[s]) s = (s + 1) & mask_;
    slots_[s] = e;
  }
}

bool CallMap::same(std::size_t entry, const char* key) const {
  const char* k = keys_.data() + entry * len_;
  // Calls and countries are short: compared as one or two words.
  if (len_ <= 8) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, k, len_);
    std::memcpy(&b, key, len_);
    return a == b;
  }
  if (len_ <= 16) {
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    std::memcpy(&a, k, 8);
    std::memcpy(&b, key, 8);
    std::memcpy(&c, k + 8, len_ - 8);
    std::memcpy(&d, key + 8, len_ - 8);
    return a == b && c == d;
  }
  return std::memcmp(k, key, len_) == 0;
}

std::pair<std::uint32_t, bool> CallMap::emplace(const char* key, std::uint32_t value, std::uint64_t h) {
  // Done before the slot is chosen, because growing changes mask_. With 16 slots and 8 keys held,
  // 9 * 2 exceeds 16 and the slots double; the free slots left over are what ends every probe.
  if ((values_.size() + 1) * 2 > slots_.size()) grow();
  std::size_t s = h & mask_;
  for (; slots_[s]; s = (s + 1) & mask_) {
    if ((slots_[s] ^ h) >> 32) continue;
    const std::size_t e = static_cast<std::uint32_t>(slots_[s]) - 1;
    if (same(e, key)) return {values_[e], false};
  }
  keys_.insert(keys_.end(), key, key + len_);
  values_.push_back(value);
  slots_[s] = slot_of(h, values_.size() - 1);
  return {value, true};
}

std::optional<std::uint32_t> CallMap::find(const char* key, std::uint64_t h) const {
  for (std::size_t s = h & mask_; slots_[s]; s = (s + 1) & mask_) {
    if ((slots_[s] ^ h) >> 32) continue;
    const std::size_t e = static_cast<std::uint32_t>(slots_[s]) - 1;
    if (same(e, key)) return values_[e];
  }
  return std::nullopt;
}

}  // namespace veldora::stats
