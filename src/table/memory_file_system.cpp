#include "table/memory_file_system.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace veldora::table {
namespace {

class MemoryFile : public File {
 public:
  explicit MemoryFile(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}
  int size(std::uint64_t& out) override {
    out = bytes_->size();
    return 0;
  }
  int read_at(std::uint64_t offset, char* buf, std::size_t n, std::size_t& got) override {
    got = 0;
    if (offset >= bytes_->size()) return 0;
    got = std::min<std::uint64_t>(n, bytes_->size() - offset);
    std::memcpy(buf, bytes_->data() + offset, got);
    return 0;
  }
  int write_at(std::uint64_t offset, const char* data, std::size_t n) override {
    if (offset + n > bytes_->size()) bytes_->resize(offset + n, '\0');
    std::memcpy(bytes_->data() + offset, data, n);
    return 0;
  }
  int truncate(std::uint64_t size) override {
    bytes_->resize(size, '\0');
    return 0;
  }
  int sync() override { return 0; }
  bool writable() const override { return true; }

 private:
  std::shared_ptr<std::string> bytes_;
};

}  // namespace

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
  auto bytes = std::make_shared<std::string>();
  files_[path] = bytes;
  return std::make_unique<MemoryFile>(bytes);
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return ENOENT;
  auto bytes = it->second;
  files_.erase(it);
  files_[to] = bytes;
  return 0;
}

int MemoryFileSystem::remove(const std::string& path) { return files_.erase(path) ? 0 : ENOENT; }

bool MemoryFileSystem::exists(const std::string& path) { return files_.count(path) != 0; }

int MemoryFileSystem::list(const std::string& dir, std::vector<std::string>& names) {
  for (const auto& [path, bytes] : files_)
    if (dir_of(path) == dir) names.push_back(base_of(path));
  return 0;
}

std::string& MemoryFileSystem::bytes(const std::string& path) {
  auto& slot = files_[path];
  if (!slot) slot = std::make_shared<std::string>();
  return *slot;
}

}  // namespace veldora::table
