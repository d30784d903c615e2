// A file system that may be read but not written, over another one.
//
// It answers as the system does for a directory and files without write
// permission: files open for reading only, and every call that would change
// a file or the directory fails with EACCES. Tests use it where the real
// permissions do not hold (run as root, the system writes regardless).
#pragma once

#include <cerrno>
#include <memory>

#include "forwarding_file_system.h"

namespace veldora::table::testing {

class ReadOnlyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  long refused = 0;  // calls that would have changed something

  std::unique_ptr<File> create(const std::string&, int& err) override {
    err = refuse();
    return nullptr;
  }
  int rename(const std::string&, const std::string&) override { return refuse(); }
  int remove(const std::string&) override { return refuse(); }
  int sync_dir(const std::string&) override { return refuse(); }

 private:
  int refuse() {
    ++refused;
    return EACCES;
  }
  class ReadOnlyFile : public ForwardingFile {
   public:
    ReadOnlyFile(ReadOnlyFileSystem& fs, std::unique_ptr<File> f) : ForwardingFile(std::move(f)), fs_(fs) {}
    int write_at(std::uint64_t, const char*, std::size_t) override { return fs_.refuse(); }
    int truncate(std::uint64_t) override { return fs_.refuse(); }
    int sync() override { return fs_.refuse(); }
    bool writable() const override { return false; }
    int unique_identity(FileIdentity& out) override { return f_->identity(out); }

   private:
    ReadOnlyFileSystem& fs_;
  };
  std::unique_ptr<File> wrap(const std::string&, std::unique_ptr<File> f) override {
    return std::make_unique<ReadOnlyFile>(*this, std::move(f));
  }
};

}  // namespace veldora::table::testing
