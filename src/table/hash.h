// A fast 64-bit hash for checking index files against damage and against
// the table they were built from. Not cryptographic: it only has to notice
// accidents (a crash, a torn file, a table changed without its index).
//
// The bytes are taken 64 at a time into eight 64-bit lanes: each lane adds
// the product of the two halves of its word mixed with a key that changes
// from block to block, and its neighbour's word; every eight blocks the
// lanes are stirred. On x86-64 this runs on the vector unit, elsewhere as
// plain arithmetic: both give the same value, so files move between
// machines. The value depends only on the bytes, not on how add() cut them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veldora::table {

class Hash64 {
 public:
  explicit Hash64(std::uint64_t seed = 0);
  void add(const char* data, std::size_t n);
  std::uint64_t value() const;

 private:
  alignas(16) std::uint64_t acc_[8];
  std::uint64_t seed_;
  std::uint64_t total_ = 0;
  unsigned stripe_ = 0;  // blocks since the lanes were last stirred
  unsigned char tail_[64];
  std::size_t tail_len_ = 0;
  void blocks(const unsigned char* p, std::size_t count);
};

std::uint64_t hash64(const char* data, std::size_t n, std::uint64_t seed = 0);

}  // namespace veldora::table
