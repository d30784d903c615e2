// The records of an open table: one block of memory that grows without
// being copied.
//
// A table of a million records takes tens of megabytes; growing it by
// allocating a bigger block and copying would briefly need both. The block
// is mapped memory that the kernel enlarges (mremap), so appending to a
// big table costs only the pages the new records fill. The block of the
// last table closed is kept for the next table opened. Under
// AddressSanitizer an ordinary heap block is used, which it can check.
#pragma once

#include <cstddef>

namespace veldora::table {

class RecordBuffer {
 public:
  RecordBuffer() = default;
  ~RecordBuffer();
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }
  // Room for at least `bytes`, contents kept; false when memory is exhausted.
  bool reserve(std::size_t bytes);

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace veldora::table
