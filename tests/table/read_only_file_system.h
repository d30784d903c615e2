// A file system that may be read but not written, over another one.
//
// It answers as the system does for a directory and files without write
// permission: files open for reading only, and every call that would change
// a file or the directory fails with EACCES. Tests use it where the real
// permissions do not hold (run as root, the system writes regardless).
#pragma once

#include <cerrno>
#include <memory>

#include "table/file_system.h"

namespace veldora::table::testing {

class ReadOnlyFileSystem : public FileSystem {
 public:
  explicit ReadOnlyFileSystem(FileSystem& base) : base_(base) {}

  long refused = 0;  // calls that would have changed something

  std::unique_ptr<File> open(const std::string& path, int& err) override {
    auto f = base_.open(path, err);
    return f ? std::make_unique<ReadOnlyFile>(*this, std::move(f)) : nullptr;
  }
  std::unique_ptr<File> create(const std::string&, int& err) override {
    err = refuse();
    return nullptr;
  }
  int rename(const std::string&, const std::string&) override { return refuse(); }
  int remove(const std::string&) override { return refuse(); }
  bool exists(const std::string& path) override { return base_.exists(path); }
  int list(const std::string& dir, std::vector<std::string>& names) override { return base_.list(dir, names); }
  int sync_dir(const std::string&) override { return refuse(); }

 private:
  int refuse() {
    ++refused;
    return EACCES;
  }
  class ReadOnlyFile : public File {
   public:
    ReadOnlyFile(ReadOnlyFileSystem& fs, std::unique_ptr<File> f) : fs_(fs), f_(std::move(f)) {}
    int size(std::uint64_t& out) override { return f_->size(out); }
    int read_at(std::uint64_t o, char* b, std::size_t n, std::size_t& got) override { return f_->read_at(o, b, n, got); }
    int write_at(std::uint64_t, const char*, std::size_t) override { return fs_.refuse(); }
    int truncate(std::uint64_t) override { return fs_.refuse(); }
    int sync() override { return fs_.refuse(); }
    bool writable() const override { return false; }
    int identity(FileIdentity& out) override { return f_->identity(out); }

   private:
    ReadOnlyFileSystem& fs_;
    std::unique_ptr<File> f_;
  };
  FileSystem& base_;
};

}  // namespace veldora::table::testing
