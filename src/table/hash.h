// A fast 64-bit hash for checking index files against damage and against
// the table they were built from. Not cryptographic: it only has to notice
// accidents (a crash, a torn file, a table changed without its index).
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
  std::uint64_t a_, b_;
  std::uint64_t total_ = 0;
  unsigned char tail_[16];
  std::size_t tail_len_ = 0;
  void block(const unsigned char* p);
};

std::uint64_t hash64(const char* data, std::size_t n, std::uint64_t seed = 0);

}  // namespace veldora::table
