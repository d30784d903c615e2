#include "stats/call_map.h"

#include <cstring>

namespace veldora::stats {

CallMap::CallMap(std::size_t key_len, std::size_t expected) : len_(key_len) {
  std::size_t n = 16;
  while (n < expected * 2) n *= 2;
  slots_.assign(n, 0);
  mask_ = n - 1;
  keys_.reserve(expected * key_len);
  values_.reserve(expected);
}

std::uint64_t CallMap::hash(const char* key) const {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < len_; ++i) h = (h ^ static_cast<unsigned char>(key[i])) * 1099511628211ull;
  return h ^ (h >> 29);
}

void CallMap::grow() {
  std::vector<std::uint32_t> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, 0);
  mask_ = slots_.size() - 1;
  for (std::uint32_t e : old) {
    if (!e) continue;
    std::size_t s = hash(keys_.data() + std::size_t{e - 1} * len_) & mask_;
    while (slots_[s]) s = (s + 1) & mask_;
    slots_[s] = e;
  }
}

std::pair<std::uint32_t, bool> CallMap::emplace(const char* key, std::uint32_t value) {
  if ((values_.size() + 1) * 2 > slots_.size()) grow();
  std::size_t s = hash(key) & mask_;
  for (; slots_[s]; s = (s + 1) & mask_) {
    const std::uint32_t e = slots_[s] - 1;
    if (std::memcmp(keys_.data() + std::size_t{e} * len_, key, len_) == 0) return {values_[e], false};
  }
  keys_.insert(keys_.end(), key, key + len_);
  values_.push_back(value);
  slots_[s] = static_cast<std::uint32_t>(values_.size());
  return {value, true};
}

std::optional<std::uint32_t> CallMap::find(const char* key) const {
  for (std::size_t s = hash(key) & mask_; slots_[s]; s = (s + 1) & mask_) {
    const std::uint32_t e = slots_[s] - 1;
    if (std::memcmp(keys_.data() + std::size_t{e} * len_, key, len_) == 0) return values_[e];
  }
  return std::nullopt;
}

}  // namespace veldora::stats
