#include "table/record_buffer.h"

#include <sys/mman.h>

#include <array>
#include <cstring>
#include <mutex>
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

RecordBuffer::~RecordBuffer() { release(); }

RecordBuffer& RecordBuffer::operator=(RecordBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = other.data_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.capacity_ = 0;
  }
  return *this;
}

#ifdef VELDORA_HEAP_RECORDS

void RecordBuffer::release() {
  delete[] data_;
  data_ = nullptr;
  capacity_ = 0;
}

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

void RecordBuffer::drop_kept() {}

#else

// The kept blocks: a log with its five indexes and a lookup table with
// one fit, and a few more.
namespace {
struct Spare {
  char* data = nullptr;
  std::size_t size = 0;
};
std::array<Spare, 10> spares;
std::mutex spares_lock;  // index builds fill their blocks on several threads
}  // namespace

void RecordBuffer::release() {
  if (!data_) return;
  std::lock_guard<std::mutex> hold(spares_lock);
  // Into an empty place, else over the smallest kept block if this one is bigger.
  Spare* slot = &spares[0];
  for (auto& s : spares) {
    if (!s.data) {
      slot = &s;
      break;
    }
    if (s.size < slot->size) slot = &s;
  }
  if (slot->data && slot->size >= capacity_) {
    ::munmap(data_, capacity_);
  } else {
    if (slot->data) ::munmap(slot->data, slot->size);
    *slot = {data_, capacity_};
  }
  data_ = nullptr;
  capacity_ = 0;
}

void RecordBuffer::drop_kept() {
  std::lock_guard<std::mutex> hold(spares_lock);
  for (auto& s : spares) {
    if (s.data) ::munmap(s.data, s.size);
    s = {};
  }
}

bool RecordBuffer::reserve(std::size_t bytes) {
  if (bytes <= capacity_ && data_) return true;
  const std::size_t size = pages(bytes == 0 ? 1 : bytes);
  if (!data_) {
    // The smallest kept block that is big enough.
    std::lock_guard<std::mutex> hold(spares_lock);
    Spare* best = nullptr;
    for (auto& s : spares)
      if (s.data && s.size >= size && (!best || s.size < best->size)) best = &s;
    if (best) {
      data_ = best->data;
      capacity_ = best->size;
      *best = {};
      return true;
    }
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
