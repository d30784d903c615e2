// Ordering many fixed-length keys at once, for index builds and sorts.
//
// Keys are encoded so that memcmp orders them (key.h); the order of equal
// keys is their order of position, which keeps duplicates in record order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldora::table {

// The positions 0..n-1 of n keys of key_len bytes each (key i at
// keys + i * key_len), in ascending memcmp order of the keys; equal keys
// keep their order of position.
std::vector<std::uint32_t> sort_keys(const char* keys, std::size_t key_len, std::size_t n);

}  // namespace veldora::table
