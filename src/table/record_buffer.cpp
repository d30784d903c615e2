#include "table/record_buffer.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VELDORA_HEAP_RECORDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDORA_HEAP_RECORDS 1
#endif
#endif

namespace veldora::table {

namespace {
constexpr std::size_t kPage = 4096;
std::size_t pages(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }
}  // namespace

#ifdef VELDORA_HEAP_RECORDS

RecordBuffer::~RecordBuffer() { delete[] data_; }

bool RecordBuffer::reserve(std::size_t bytes) {
  if (bytes <= capacity_ && data_) return true;
  char* p = new (std::nothrow) char[pages(bytes)];
  if (!p) return false;
  if (data_) std::memcpy(p, data_, capacity_);
  delete[] data_;
  data_ = p;
  capacity_ = pages(bytes);
  return true;
}

#else

// The block of the last table closed is kept for the next one opened, as
// the heap would keep it: the program opens and closes its tables for
// every operation, and taking fresh pages each time costs more than the
// read that fills them.
namespace {
char* spare = nullptr;
std::size_t spare_size = 0;
}  // namespace

RecordBuffer::~RecordBuffer() {
  if (!data_) return;
  if (spare_size >= capacity_) {
    ::munmap(data_, capacity_);
    return;
  }
  if (spare) ::munmap(spare, spare_size);
  spare = data_;
  spare_size = capacity_;
}

bool RecordBuffer::reserve(std::size_t bytes) {
  if (bytes <= capacity_ && data_) return true;
  const std::size_t size = pages(bytes == 0 ? 1 : bytes);
  if (!data_ && spare && spare_size >= size) {
    data_ = spare;
    capacity_ = spare_size;
    spare = nullptr;
    spare_size = 0;
    return true;
  }
  void* p = data_ ? ::mremap(data_, capacity_, size, MREMAP_MAYMOVE)
                  // The first block is filled at once by the table's read:
                  // taking its pages in one go beats a fault per page.
                  : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED) return false;
  data_ = static_cast<char*>(p);
  capacity_ = size;
  return true;
}

#endif

}  // namespace veldora::table
