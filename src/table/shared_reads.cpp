#include "table/shared_reads.h"

#include <cerrno>

namespace veldora::table {
namespace {

// A file held by the reads, lent to the engine: closing it keeps the file
// and its lock; it cannot be written.
class Lent : public File {
 public:
  explicit Lent(File& f) : f_(f) {}
  int size(std::uint64_t& out) override { return f_.size(out); }
  int read_at(std::uint64_t o, char* b, std::size_t n, std::size_t& got) override { return f_.read_at(o, b, n, got); }
  int write_at(std::uint64_t, const char*, std::size_t) override { return EROFS; }
  int truncate(std::uint64_t) override { return EROFS; }
  int sync() override { return EROFS; }
  bool writable() const override { return false; }
  int identity(FileIdentity& out) override { return f_.identity(out); }
  int unique_identity(FileIdentity& out) override { return f_.identity(out); }
  int lock(Lock) override { return 0; }  // the reads hold it

 private:
  File& f_;
};

bool same_file(const FileIdentity& a, const FileIdentity& b) { return a.device == b.device && a.inode == b.inode; }

}  // namespace

SharedReads::~SharedReads() { release(); }

void SharedReads::release() { held_.clear(); }

std::unique_ptr<File> SharedReads::open(const std::string& path, int& err) {
  err = 0;
  auto it = held_.find(path);
  while (it == held_.end()) {
    std::unique_ptr<File> f = names_.open(path, err);
    if (!f) return nullptr;
    if ((err = f->lock(File::Lock::shared)) && err != ENOLCK && err != EOPNOTSUPP) return nullptr;
    // Renamed over while the lock was awaited: the name holds the new file.
    FileIdentity held, named;
    std::unique_ptr<File> now = names_.open(path, err);
    if (!now) return nullptr;
    if (f->identity(held) == 0 && now->identity(named) == 0 && !same_file(held, named)) continue;
    it = held_.emplace(path, std::move(f)).first;
  }
  err = 0;
  return std::make_unique<Lent>(*it->second);
}

}  // namespace veldora::table
