// Unsigned integers stored low byte first, as the dBASE header and our
// index files hold them, whatever the machine's own byte order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veldora::table {

template <class T>
void put_le(char* p, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

template <class T>
T get_le(const char* p) {
  T v = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<T>((v << 8) | static_cast<unsigned char>(p[i]));
  return v;
}

inline void put_u32(char* p, std::uint32_t v) { put_le(p, v); }
inline std::uint32_t get_u32(const char* p) { return get_le<std::uint32_t>(p); }

}  // namespace veldora::table
