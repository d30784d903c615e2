// A count per key of fixed size, for the imports' lookups over a whole
// log: open addressing in one array, so that a lookup among millions of
// QSOs costs one or two cache lines and no heap block per key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace veldora::logbook {

// Key: trivially copyable, compared by ==; Hash: std::uint64_t(const Key&).
// At most three quarters of the slots are taken.
template <class Key, class Hash>
class FlatCounts {
 public:
  FlatCounts() { slots_.resize(16); }

  // Room for n keys without growing.
  void reserve(std::size_t n) {
    if (n * 4 > slots_.size() * 3) rehash(n * 4 / 3 + 1);
  }
  std::size_t size() const { return size_; }

  // The count of key, made (as 0) when it is not there.
  int& operator[](const Key& key) {
    Slot* s = slot_of(key);
    if (!s->used) {
      if ((size_ + 1) * 4 > slots_.size() * 3) {
        rehash(slots_.size() * 2);
        s = slot_of(key);
      }
      *s = Slot{key, 0, true};
      ++size_;
    }
    return s->count;
  }
  // The count of key, or null when it is not there.
  int* find(const Key& key) {
    Slot* s = slot_of(key);
    return s->used ? &s->count : nullptr;
  }
  bool contains(const Key& key) { return find(key) != nullptr; }

 private:
  struct Slot {
    Key key{};
    int count = 0;
    bool used = false;
  };
  Slot* slot_of(const Key& key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash{}(key) & mask;; i = (i + 1) & mask)
      if (!slots_[i].used || slots_[i].key == key) return &slots_[i];
  }
  void rehash(std::size_t at_least) {
    std::size_t n = 16;
    while (n < at_least) n *= 2;
    std::vector<Slot> old(n);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.used) *slot_of(s.key) = s;
  }
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

// The bytes of a key mixed to 64 bits, eight at a time.
inline std::uint64_t mix_bytes(const char* p, std::size_t n, std::uint64_t seed = 0) {
  std::uint64_t h = seed ^ (n * 0x9E3779B97F4A7C15ull);
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, p + i, n - i < 8 ? n - i : 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  h = (h ^ (h >> 30)) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

}  // namespace veldora::logbook
