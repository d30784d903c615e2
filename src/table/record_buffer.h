// Big blocks of memory for the records of an open table and the entries of
// its indexes: blocks that grow without being copied and are kept for
// reuse.
//
// A table of a million records takes tens of megabytes; growing it by
// allocating a bigger block and copying would briefly need both. The block
// is mapped memory that the kernel enlarges (mremap), so appending to a
// big table costs only the pages the new records fill. The program opens
// and closes its tables for every operation: the blocks of the tables and
// indexes last closed are kept (a few, as the heap would keep them) for
// the next ones opened, whose reads then land in memory that is already
// there instead of in fresh pages the kernel must first clear. Under
// AddressSanitizer an ordinary heap block is used, which it can check.
#pragma once

#include <cstddef>

namespace veldora::table {

class RecordBuffer {
 public:
  RecordBuffer() = default;
  ~RecordBuffer();
  RecordBuffer(RecordBuffer&& other) noexcept : data_(other.data_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.capacity_ = 0;
  }
  RecordBuffer& operator=(RecordBuffer&& other) noexcept;
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }
  // Room for at least `bytes`, contents kept; false when memory is exhausted.
  bool reserve(std::size_t bytes);
  // Gives the block back for reuse.
  void release();
  // Gives the kept blocks back to the system: for a step that has closed
  // tables it will not open again and goes on to take much memory anew.
  static void drop_kept();

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace veldora::table
