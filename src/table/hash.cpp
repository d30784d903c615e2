/*
 * Folds a stream of bytes into 64 bits while holding back at most one unfinished block. add()
 * first completes the waiting tail, passes whole 64-byte blocks to blocks(), and keeps the
 * remainder in tail_. value() finishes on a copy, so more bytes may be added afterwards. The two
 * bodies of blocks() must agree step for step, because a hash stored by one may be compared with a
 * hash computed by the other.
 */
#include "table/hash.h"

#include <algorithm>
#include <cstring>

#include "table/little_endian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldora::table {
namespace {

constexpr std::uint64_t kM1 = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kM2 = 0xBF58476D1CE4E5B9ull;
// Must fit in 32 bits: the vector multiply reads just the low half of each lane.
constexpr std::uint64_t kPrime32 = 0x9E3779B1ull;
constexpr unsigned kStir = 8;  // blocks between two stirrings

// 15 words of key: block s of a stirring round uses words s .. s + 7.
alignas(16) constexpr std::uint64_t kKey[16] = {
    0xBE4BA423396CFEB8ull, 0x1CAD21F72C81017Cull, 0xDB979083E96DD4DEull, 0x1F67B3B7A4A44072ull,
    0x78E5C0CC4EE679CBull, 0x2172FFCC7DD05A82ull, 0x8E2443F7744608B8ull, 0x4C263A81E69035E0ull,
    0xCB00C391BB52283Cull, 0xA32E531B8B65D088ull, 0x4EF90DA297486471ull, 0xD8ACDEA946EF1938ull,
    0x3F349CE33F76FAA8ull, 0x1D4F0BC7C7BBDCF9ull, 0x3159B4CD4BE0518Aull, 0x647378D9C97E9FC8ull};
constexpr std::uint64_t kStirKey[8] = {0x81DAD7C5D4F3B8A1ull, 0x3B6E5A21F9C0D427ull, 0xC4A0A6F1E56B3D0Full,
                                       0x5D2F8B4E7A19C663ull, 0xE7F1036D9A4B28C5ull, 0x96C4B1E3077FD52Bull,
                                       0x2A8D5F6C31E9B0D7ull, 0xF05B3C9E86A1742Dull};

// r must lie in 1 to 63, since r = 0 would shift right by 64, which is undefined. The constructor
// passes 1, 9 and so on up to 57.
std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

[[maybe_unused]] std::uint64_t load(const unsigned char* p) {
  return get_le<std::uint64_t>(reinterpret_cast<const char*>(p));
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

Hash64::Hash64(std::uint64_t seed) : seed_(seed) {
  for (int i = 0; i < 8; ++i) acc_[i] = kKey[i + 8] ^ (seed * kM1) ^ rotl(seed, 8 * i + 1);
}

// Words are read as stored (little-endian) on both paths.
void Hash64::blocks(const unsigned char* p, std::size_t count) {
#if defined(__SSE2__) && (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
  __m128i acc[4];
  for (int j = 0; j < 4; ++j) acc[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(acc_) + j);
  const __m128i prime = _mm_set1_epi32(static_cast<int>(kPrime32));
  for (std::size_t b = 0; b < count; ++b, p += 64) {
    const unsigned char* key = reinterpret_cast<const unsigned char*>(kKey + stripe_);
    for (int j = 0; j < 4; ++j) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + j);
      const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key) + j);
      const __m128i dk = _mm_xor_si128(d, k);
      // The shuffle copies the high half of each lane to where the multiply reads, giving low half
      // times high half as in the scalar loop.
      const __m128i product = _mm_mul_epu32(dk, _mm_shuffle_epi32(dk, _MM_SHUFFLE(3, 3, 1, 1)));
      // Swapping the two words of d matches i ^ 1 below. A word equal to its key gives a zero
      // product but still counts through its neighbour's lane.
      acc[j] = _mm_add_epi64(acc[j], _mm_add_epi64(product, _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2))));
    }
    // stripe_ outlives the call, so a block's key depends on its place in the stream and not on
    // how calls divide it.
    if (++stripe_ == kStir) {
      stripe_ = 0;
      for (int j = 0; j < 4; ++j) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kStirKey) + j);
        __m128i a = _mm_xor_si128(_mm_xor_si128(acc[j], _mm_srli_epi64(acc[j], 47)), s);
        // SSE2 has no 64-bit multiply, so the low 64 bits of a * prime are put together from two
        // 32-bit products.
        const __m128i lo = _mm_mul_epu32(a, prime);
        const __m128i hi = _mm_mul_epu32(_mm_srli_epi64(a, 32), prime);
        acc[j] = _mm_add_epi64(lo, _mm_slli_epi64(hi, 32));
      }
    }
  }
  for (int j = 0; j < 4; ++j) _mm_store_si128(reinterpret_cast<__m128i*>(acc_) + j, acc[j]);
#else
  for (std::size_t b = 0; b < count; ++b, p += 64) {
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t d = load(p + 8 * i), n = load(p + 8 * (i ^ 1));
      const std::uint64_t dk = d ^ kKey[stripe_ + static_cast<unsigned>(i)];
      acc_[i] += (dk & 0xFFFFFFFFu) * (dk >> 32) + n;
    }
    if (++stripe_ == kStir) {
      stripe_ = 0;
      for (int i = 0; i < 8; ++i) {
        const std::uint64_t a = acc_[i] ^ (acc_[i] >> 47) ^ kStirKey[i];
        acc_[i] = (a & 0xFFFFFFFFu) * kPrime32 + (((a >> 32) * kPrime32) << 32);
      }
    }
  }
#endif
}

void Hash64::add(const char* data, std::size_t n) {
  if (n == 0) return;  // data may then be null, which memcpy must not get
  auto p = reinterpret_cast<const unsigned char*>(data);
  total_ += n;
  if (tail_len_) {
    // With 22 bytes waiting and 50 arriving, 42 complete the block and 8 become the new tail. A
    // full tail is hashed at once, so tail_len_ stays below 64 between calls.
    const std::size_t take = std::min(n, sizeof tail_ - tail_len_);
    std::memcpy(tail_ + tail_len_, p, take);
    tail_len_ += take;
    p += take;
    n -= take;
    if (tail_len_ < sizeof tail_) return;
    blocks(tail_, 1);
    tail_len_ = 0;
  }
  blocks(p, n / 64);
  p += n / 64 * 64;
  n %= 64;
  std::memcpy(tail_, p, n);
  tail_len_ = n;
}

std::uint64_t Hash64::value() const {
  Hash64 h = *this;
  // The last bytes as one more block, zero padded; the length tells them apart.
  unsigned char last[64] = {};
  std::memcpy(last, tail_, tail_len_);
  h.blocks(last, 1);
  std::uint64_t v = fmix(total_ * kM2 ^ seed_);
  // Multiplying and adding i between lanes makes their order count.
  for (int i = 0; i < 8; ++i) v = fmix(v ^ h.acc_[i]) * kM1 + static_cast<std::uint64_t>(i);
  return fmix(v);
}

std::uint64_t hash64(const char* data, std::size_t n, std::uint64_t seed) {
  Hash64 h(seed);
  h.add(data, n);
  return h.value();
}

}  // namespace veldora::table
