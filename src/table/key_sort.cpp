#include "table/key_sort.h"

#include <algorithm>
#include <cstring>

namespace veldora::table {
namespace {

// Few keys: a comparison sort over positions.
std::vector<std::uint32_t> sort_small(const char* keys, std::size_t key_len, std::size_t n) {
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [keys, key_len](std::uint32_t a, std::uint32_t b) {
    int c = std::memcmp(keys + std::size_t{a} * key_len, keys + std::size_t{b} * key_len, key_len);
    return c != 0 ? c < 0 : a < b;
  });
  return order;
}

}  // namespace

// Many keys: least-significant-digit radix sort, two key bytes per pass.
// Each pass is a stable counting sort, so equal keys keep their order of
// position; a pass in which every key has the same digit is skipped (the
// blank tails of text keys, say). Besides the keys it needs 10 bytes per key.
std::vector<std::uint32_t> sort_keys(const char* keys, std::size_t key_len, std::size_t n) {
  if (n < (1u << 14) || key_len == 0) return sort_small(keys, key_len, n);
  std::vector<std::uint32_t> order(n), next(n);
  std::vector<std::uint16_t> digit(n);
  std::vector<std::uint32_t> count(1u << 16);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  const auto* k = reinterpret_cast<const unsigned char*>(keys);
  for (std::size_t d = (key_len + 1) / 2; d-- > 0;) {
    const std::size_t hi = 2 * d, lo = 2 * d + 1;
    std::fill(count.begin(), count.end(), 0u);
    for (std::size_t i = 0; i < n; ++i) {
      // The keys are visited in the order of the last pass, which is
      // scattered in memory: asking for them ahead hides the wait.
      if (i + 32 < n) __builtin_prefetch(k + std::size_t{order[i + 32]} * key_len + hi);
      const unsigned char* key = k + std::size_t{order[i]} * key_len;
      const auto v = static_cast<std::uint16_t>((key[hi] << 8) | (lo < key_len ? key[lo] : 0));
      digit[i] = v;
      ++count[v];
    }
    if (count[digit[0]] == n) continue;
    std::uint32_t sum = 0;
    for (auto& c : count) {
      const std::uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (std::size_t i = 0; i < n; ++i) next[count[digit[i]]++] = order[i];
    order.swap(next);
  }
  return order;
}

}  // namespace veldora::table
