// A file system that fails on request, over another one.
//
// Every call that changes a file (write, truncate, sync, create, rename,
// remove) counts; the call numbered `fail_at` fails with ENOSPC, and with
// `sticky` so does every later one (a full disk). A failing write first
// stores half its bytes, as a short write on a full disk does. With `kill`
// the process ends there instead (_exit with kKilled), after the half
// write, as a program killed inside that call: for a child process on the
// real file system.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "table/file_system.h"

namespace veldora::table::testing {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}

  static constexpr int kKilled = 77;

  long calls = 0;
  long fail_at = -1;  // never
  bool sticky = false;
  bool kill = false;
  bool failed = false;

  // True when this call is to fail.
  bool hit() {
    ++calls;
    bool f = (fail_at >= 0 && calls == fail_at) || (sticky && failed);
    failed = failed || f;
    return f;
  }
  // A failing call that does nothing: with `kill` the process ends here.
  bool hit_and_die() {
    const bool f = hit();
    if (f && kill) ::_exit(kKilled);
    return f;
  }

  std::unique_ptr<File> open(const std::string& path, int& err) override {
    auto f = base_.open(path, err);
    return f ? std::make_unique<FaultyFile>(*this, std::move(f)) : nullptr;
  }
  std::unique_ptr<File> create(const std::string& path, int& err) override {
    if (hit_and_die()) {
      err = ENOSPC;
      return nullptr;
    }
    auto f = base_.create(path, err);
    return f ? std::make_unique<FaultyFile>(*this, std::move(f)) : nullptr;
  }
  int rename(const std::string& from, const std::string& to) override {
    return hit_and_die() ? ENOSPC : base_.rename(from, to);
  }
  int remove(const std::string& path) override { return hit_and_die() ? ENOSPC : base_.remove(path); }
  bool exists(const std::string& path) override { return base_.exists(path); }
  int list(const std::string& dir, std::vector<std::string>& names) override { return base_.list(dir, names); }
  int sync_dir(const std::string& dir) override { return hit_and_die() ? ENOSPC : base_.sync_dir(dir); }
  int copy_mode(const std::string& from, const std::string& to) override { return base_.copy_mode(from, to); }

 private:
  class FaultyFile : public File {
   public:
    FaultyFile(FaultyFileSystem& fs, std::unique_ptr<File> f) : fs_(fs), f_(std::move(f)) {}
    int size(std::uint64_t& out) override { return f_->size(out); }
    int read_at(std::uint64_t o, char* b, std::size_t n, std::size_t& got) override { return f_->read_at(o, b, n, got); }
    int write_at(std::uint64_t o, const char* d, std::size_t n) override {
      if (fs_.hit()) {
        if (n > 1) f_->write_at(o, d, n / 2);
        if (fs_.kill) ::_exit(kKilled);
        return ENOSPC;
      }
      return f_->write_at(o, d, n);
    }
    int truncate(std::uint64_t s) override { return fs_.hit_and_die() ? ENOSPC : f_->truncate(s); }
    int sync() override { return fs_.hit_and_die() ? ENOSPC : f_->sync(); }
    bool writable() const override { return f_->writable(); }
    int identity(FileIdentity& out) override { return f_->identity(out); }
    int unique_identity(FileIdentity& out) override { return f_->unique_identity(out); }

   private:
    FaultyFileSystem& fs_;
    std::unique_ptr<File> f_;
  };
  FileSystem& base_;
};

}  // namespace veldora::table::testing
