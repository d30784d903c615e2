#include "table/key_sort.h"

#include <algorithm>
#include <cstring>

namespace veldora::table {
namespace {

// The first 8 key bytes as a big-endian integer: most comparisons end there
// without touching the keys again.
struct Item {
  std::uint64_t head;
  std::uint32_t pos;
};

std::uint64_t head_of(const char* key, std::size_t len) {
  std::uint64_t h = 0;
  std::size_t n = std::min<std::size_t>(len, 8);
  for (std::size_t i = 0; i < 8; ++i)
    h = (h << 8) | (i < n ? static_cast<unsigned char>(key[i]) : 0u);
  return h;
}

}  // namespace

std::vector<std::uint32_t> sort_keys(const char* keys, std::size_t key_len, std::size_t n) {
  std::vector<Item> items(n);
  for (std::size_t i = 0; i < n; ++i) items[i] = {head_of(keys + i * key_len, key_len), static_cast<std::uint32_t>(i)};
  if (key_len <= 8) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.head != b.head ? a.head < b.head : a.pos < b.pos;
    });
  } else {
    const std::size_t rest = key_len - 8;
    std::sort(items.begin(), items.end(), [keys, key_len, rest](const Item& a, const Item& b) {
      if (a.head != b.head) return a.head < b.head;
      int c = std::memcmp(keys + a.pos * key_len + 8, keys + b.pos * key_len + 8, rest);
      return c != 0 ? c < 0 : a.pos < b.pos;
    });
  }
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = items[i].pos;
  return order;
}

}  // namespace veldora::table
