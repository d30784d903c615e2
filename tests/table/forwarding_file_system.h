// A file system, and its files, that hand every call to another one: the
// base of the test file systems that change a few calls (fail them, count
// them, coarsen the times).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "table/file_system.h"

namespace veldora::table::testing {

// A subclass overrides just the calls it wants to change; the others reach the wrapped object with
// their arguments and result code untouched. The three calls that yield a file pass it through
// wrap(), so overriding that one hook puts a test's own File around it, however it was opened.
// Calls by path, such as rename and remove, go straight to the base and bypass wrap().
class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> f) : f_(std::move(f)) {}
  int size(std::uint64_t& out) override { return f_->size(out); }
  int read_at(std::uint64_t o, char* b, std::size_t n, std::size_t& got) override { return f_->read_at(o, b, n, got); }
  int write_at(std::uint64_t o, const char* d, std::size_t n) override { return f_->write_at(o, d, n); }
  int truncate(std::uint64_t s) override { return f_->truncate(s); }
  int sync() override { return f_->sync(); }
  bool writable() const override { return f_->writable(); }
  int identity(FileIdentity& out) override { return f_->identity(out); }
  int unique_identity(FileIdentity& out) override { return f_->unique_identity(out); }
  int lock(Lock kind) override { return f_->lock(kind); }

 protected:
  // Owned, and destroyed with this object. The methods above use it unchecked, so it must not be
  // null.
  std::unique_ptr<File> f_;
};

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& base) : base_(base) {}
  std::unique_ptr<File> open(const std::string& path, int& err) override {
    auto f = base_.open(path, err);
    // A failed open skips wrap(), so an override may count on a non-null file; err stays as the
    // base left it.
    return f ? wrap(path, std::move(f)) : nullptr;
  }
  std::unique_ptr<File> create(const std::string& path, int& err) override {
    auto f = base_.create(path, err);
    return f ? wrap(path, std::move(f)) : nullptr;
  }
  std::unique_ptr<File> open_or_create(const std::string& path, int& err) override {
    auto f = base_.open_or_create(path, err);
    return f ? wrap(path, std::move(f)) : nullptr;
  }
  int rename(const std::string& from, const std::string& to) override { return base_.rename(from, to); }
  int remove(const std::string& path) override { return base_.remove(path); }
  bool exists(const std::string& path) override { return base_.exists(path); }
  int list(const std::string& dir, std::vector<std::string>& names) override { return base_.list(dir, names); }
  int sync_dir(const std::string& dir) override { return base_.sync_dir(dir); }
  int copy_mode(const std::string& from, const std::string& to) override { return base_.copy_mode(from, to); }

 protected:
  // The file handed out for `path`; by default the base's own.
  virtual std::unique_ptr<File> wrap(const std::string& path, std::unique_ptr<File> f) {
    (void)path;
    // The by-value parameter is moved out, so ownership passes on to the caller.
    return f;
  }
  // Borrowed, not owned: the base must outlive this object.
  FileSystem& base_;
};

}  // namespace veldora::table::testing
