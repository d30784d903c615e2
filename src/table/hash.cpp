#include "table/hash.h"

#include <algorithm>
#include <cstring>

namespace veldora::table {
namespace {

constexpr std::uint64_t kM1 = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kM2 = 0xBF58476D1CE4E5B9ull;

std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

std::uint64_t load(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint64_t fmix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace

Hash64::Hash64(std::uint64_t seed) : a_(seed ^ kM1), b_(rotl(seed, 17) ^ kM2) {}

// Two independent lanes keep the multiply chains short.
void Hash64::block(const unsigned char* p) {
  a_ = rotl(a_ ^ (load(p) * kM1), 31) * kM2;
  b_ = rotl(b_ ^ (load(p + 8) * kM2), 29) * kM1;
}

void Hash64::add(const char* data, std::size_t n) {
  auto p = reinterpret_cast<const unsigned char*>(data);
  total_ += n;
  if (tail_len_) {
    std::size_t take = std::min(n, sizeof tail_ - tail_len_);
    std::memcpy(tail_ + tail_len_, p, take);
    tail_len_ += take;
    p += take;
    n -= take;
    if (tail_len_ < sizeof tail_) return;
    block(tail_);
    tail_len_ = 0;
  }
  while (n >= 16) {
    block(p);
    p += 16;
    n -= 16;
  }
  std::memcpy(tail_, p, n);
  tail_len_ = n;
}

std::uint64_t Hash64::value() const {
  Hash64 h = *this;
  unsigned char last[16] = {};
  std::memcpy(last, tail_, tail_len_);
  h.block(last);
  return fmix(h.a_ ^ rotl(h.b_, 23) ^ (total_ * kM1));
}

std::uint64_t hash64(const char* data, std::size_t n, std::uint64_t seed) {
  Hash64 h(seed);
  h.add(data, n);
  return h.value();
}

}  // namespace veldora::table
