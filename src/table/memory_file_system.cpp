/*
 * Keeps files as byte strings in entries found by path. An open file shares its entry and does not
 * hold the path, so it goes on reading and writing the same bytes after the path is removed,
 * renamed or created anew. Each write or truncate gives the entry a new version from one shared
 * counter, and identity() reports that version in place of the times.
 */
#include "table/memory_file_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace veldora::table {
namespace {

// One counter for every inode number and every change, so that no two
// states of any file share an identity.
std::uint64_t next_count() {
  static std::atomic<std::uint64_t> count{0};
  return ++count;
}

std::shared_ptr<MemoryFileSystem::Entry> new_entry() {
  auto e = std::make_shared<MemoryFileSystem::Entry>();
  e->inode = next_count();
  e->touch();
  return e;
}

class MemoryFile : public File {
 public:
  explicit MemoryFile(std::shared_ptr<MemoryFileSystem::Entry> e) : e_(std::move(e)) {}
  int size(std::uint64_t& out) override {
    out = e_->bytes.size();
    return 0;
  }
  int read_at(std::uint64_t offset, char* buf, std::size_t n, std::size_t& got) override {
    got = 0;
    if (offset >= e_->bytes.size()) return 0;
    // A read across the end is cut short and still returns 0: 4 bytes asked at offset 8 of a
    // 10-byte file set got to 2.
    got = std::min<std::uint64_t>(n, e_->bytes.size() - offset);
    std::memcpy(buf, e_->bytes.data() + offset, got);
    return 0;
  }
  int write_at(std::uint64_t offset, const char* data, std::size_t n) override {
    // A write beyond the end fills the gap with zero bytes: 2 bytes at offset 5 of a 3-byte file
    // make it 7 long.
    if (offset + n > e_->bytes.size()) e_->bytes.resize(offset + n, '\0');
    std::memcpy(e_->bytes.data() + offset, data, n);
    e_->touch();
    return 0;
  }
  int truncate(std::uint64_t size) override {
    e_->bytes.resize(size, '\0');
    e_->touch();
    return 0;
  }
  int sync() override { return 0; }
  bool writable() const override { return true; }
  int identity(FileIdentity& out) override {
    out.device = 0;
    out.inode = e_->inode;
    out.size = e_->bytes.size();
    out.mtime = out.ctime = static_cast<std::int64_t>(e_->version);
    out.unique = true;
    return 0;
  }

 private:
  std::shared_ptr<MemoryFileSystem::Entry> e_;
};

}  // namespace

void MemoryFileSystem::Entry::touch() { version = next_count(); }

std::unique_ptr<File> MemoryFileSystem::open(const std::string& path, int& err) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    err = ENOENT;
    return nullptr;
  }
  err = 0;
  return std::make_unique<MemoryFile>(it->second);
}

std::unique_ptr<File> MemoryFileSystem::create(const std::string& path, int& err) {
  err = 0;
  auto e = new_entry();
  files_[path] = e;
  return std::make_unique<MemoryFile>(e);
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return ENOENT;
  // The entry is held before the erase, which ends the iterator and drops the map's share in it.
  auto e = it->second;
  files_.erase(it);
  files_[to] = e;
  e->touch();  // the change time moves, as on POSIX
  return 0;
}

int MemoryFileSystem::remove(const std::string& path) { return files_.erase(path) ? 0 : ENOENT; }

bool MemoryFileSystem::exists(const std::string& path) { return files_.count(path) != 0; }

int MemoryFileSystem::list(const std::string& dir, std::vector<std::string>& names) {
  for (const auto& [path, e] : files_)
    if (dir_of(path) == dir) names.push_back(base_of(path));
  return 0;
}

std::string& MemoryFileSystem::bytes(const std::string& path) {
  auto& slot = files_[path];
  if (!slot) slot = new_entry();
  // The caller may write through the reference, so each call counts as a change, even one made
  // only to read.
  slot->touch();
  return slot->bytes;
}

}  // namespace veldora::table
