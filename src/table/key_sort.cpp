#include "table/key_sort.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/parallel.h"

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

// The least-significant-digit passes over digits d_end - 1 down to
// d_begin of the keys at order[0 .. n), two key bytes a digit; next and
// digit hold n each, count 1 << 16. Stable: equal digits keep their order.
void lsd_passes(const unsigned char* k, std::size_t key_len, std::size_t d_begin, std::size_t d_end,
                std::uint32_t* order, std::uint32_t* next, std::uint16_t* digit, std::uint32_t* count,
                std::size_t n) {
  std::uint32_t* from = order;
  std::uint32_t* to = next;
  for (std::size_t d = d_end; d-- > d_begin;) {
    const std::size_t hi = 2 * d, lo = 2 * d + 1;
    std::fill(count, count + (1u << 16), 0u);
    for (std::size_t i = 0; i < n; ++i) {
      // The keys are visited in the order of the last pass, which is
      // scattered in memory: asking for them ahead hides the wait.
      if (i + 32 < n) __builtin_prefetch(k + std::size_t{from[i + 32]} * key_len + hi);
      const unsigned char* key = k + std::size_t{from[i]} * key_len;
      const auto v = static_cast<std::uint16_t>((key[hi] << 8) | (lo < key_len ? key[lo] : 0));
      digit[i] = v;
      ++count[v];
    }
    if (count[digit[0]] == n) continue;
    std::uint32_t sum = 0;
    for (std::size_t v = 0; v < (1u << 16); ++v) {
      const std::uint32_t here = count[v];
      count[v] = sum;
      sum += here;
    }
    for (std::size_t i = 0; i < n; ++i) to[count[digit[i]]++] = from[i];
    std::swap(from, to);
  }
  if (from != order) std::copy(from, from + n, order);
}

// Below this many keys one thread sorts them all.
constexpr std::size_t kPieceOfKeys = 1u << 16;
// A group of keys with equal first digit this small is sorted by comparison.
constexpr std::size_t kSmallGroup = 1u << 12;

// Very many keys: split by their first digit (two bytes) in pieces side by
// side, positions kept in order within each group, then the groups sorted
// on the rest of the key side by side. The same order as one stable sort.
std::vector<std::uint32_t> sort_by_groups(const unsigned char* k, std::size_t key_len, std::size_t n,
                                          std::size_t pieces) {
  constexpr std::size_t kDigits = 1u << 16;
  auto first_digit = [k, key_len](std::size_t i) {
    const unsigned char* key = k + i * key_len;
    return static_cast<std::uint16_t>((key[0] << 8) | (key_len > 1 ? key[1] : 0));
  };
  std::vector<std::uint32_t> counts(pieces * kDigits, 0);
  run_pieces(pieces, [&](std::size_t p) {
    std::uint32_t* c = counts.data() + p * kDigits;
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i) ++c[first_digit(i)];
  });
  // Each piece's place in each group; the groups' bounds.
  std::vector<std::size_t> group_start(kDigits + 1, 0);
  std::uint32_t sum = 0;
  for (std::size_t v = 0; v < kDigits; ++v) {
    group_start[v] = sum;
    for (std::size_t p = 0; p < pieces; ++p) {
      const std::uint32_t here = counts[p * kDigits + v];
      counts[p * kDigits + v] = sum;
      sum += here;
    }
  }
  group_start[kDigits] = sum;
  std::vector<std::uint32_t> order(n), next(n);
  run_pieces(pieces, [&](std::size_t p) {
    std::uint32_t* c = counts.data() + p * kDigits;
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i)
      order[c[first_digit(i)]++] = static_cast<std::uint32_t>(i);
  });
  counts = {};
  const std::size_t digits = (key_len + 1) / 2;
  if (digits < 2) return order;
  // The groups to sort, biggest first, taken by whichever piece is free.
  std::vector<std::uint16_t> groups;
  for (std::size_t v = 0; v < kDigits; ++v)
    if (group_start[v + 1] - group_start[v] > 1) groups.push_back(static_cast<std::uint16_t>(v));
  std::stable_sort(groups.begin(), groups.end(), [&](std::uint16_t a, std::uint16_t b) {
    return group_start[a + 1] - group_start[a] > group_start[b + 1] - group_start[b];
  });
  std::vector<std::uint16_t> digit(n);
  std::atomic<std::size_t> taken{0};
  run_pieces(pieces, [&](std::size_t) {
    std::vector<std::uint32_t> count;
    for (std::size_t g; (g = taken.fetch_add(1)) < groups.size();) {
      const std::size_t begin = group_start[groups[g]], len = group_start[groups[g] + 1u] - begin;
      std::uint32_t* o = order.data() + begin;
      if (len < kSmallGroup) {
        std::sort(o, o + len, [k, key_len](std::uint32_t a, std::uint32_t b) {
          int c = std::memcmp(k + std::size_t{a} * key_len + 2, k + std::size_t{b} * key_len + 2, key_len - 2);
          return c != 0 ? c < 0 : a < b;
        });
        continue;
      }
      count.resize(kDigits);
      lsd_passes(k, key_len, 1, digits, o, next.data() + begin, digit.data() + begin, count.data(), len);
    }
  });
  return order;
}

}  // namespace

// Many keys: least-significant-digit radix sort, two key bytes per pass.
// Each pass is a stable counting sort, so equal keys keep their order of
// position; a pass in which every key has the same digit is skipped (the
// blank tails of text keys, say). Very many keys are first split by their
// first digit and the groups sorted side by side. Besides the keys it needs
// 10 bytes per key.
std::vector<std::uint32_t> sort_keys(const char* keys, std::size_t key_len, std::size_t n) {
  if (n < (1u << 14) || key_len == 0) return sort_small(keys, key_len, n);
  const auto* k = reinterpret_cast<const unsigned char*>(keys);
  if (const std::size_t pieces = piece_count(n, kPieceOfKeys); pieces > 1 && key_len > 2)
    return sort_by_groups(k, key_len, n, pieces);
  std::vector<std::uint32_t> order(n), next(n);
  std::vector<std::uint16_t> digit(n);
  std::vector<std::uint32_t> count(1u << 16);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  lsd_passes(k, key_len, 0, (key_len + 1) / 2, order.data(), next.data(), digit.data(), count.data(), n);
  return order;
}

}  // namespace veldora::table
