// A file system that fails on request, over another one.
//
// Every call that changes a file (write, truncate, sync, create, rename,
// remove) counts; the call numbered `fail_at` fails with ENOSPC, and with
// `sticky` so does every later one (a full disk). A failing write first
// stores half its bytes, as a short write on a full disk does; with `torn`
// off it stores nothing, as an I/O error that refuses the whole write. With
// `kill` the process ends there instead (_exit with kKilled), after the
// write, as a program killed inside that call: for a child process on the
// real file system.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "forwarding_file_system.h"

namespace veldora::table::testing {

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  static constexpr int kKilled = 77;

  long calls = 0;
  long fail_at = -1;  // never
  bool sticky = false;
  bool torn = true;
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

  std::unique_ptr<File> create(const std::string& path, int& err) override {
    if (hit_and_die()) {
      err = ENOSPC;
      return nullptr;
    }
    return ForwardingFileSystem::create(path, err);
  }
  int rename(const std::string& from, const std::string& to) override {
    return hit_and_die() ? ENOSPC : base_.rename(from, to);
  }
  int remove(const std::string& path) override { return hit_and_die() ? ENOSPC : base_.remove(path); }
  int sync_dir(const std::string& dir) override { return hit_and_die() ? ENOSPC : base_.sync_dir(dir); }

 private:
  class FaultyFile : public ForwardingFile {
   public:
    FaultyFile(FaultyFileSystem& fs, std::unique_ptr<File> f) : ForwardingFile(std::move(f)), fs_(fs) {}
    int write_at(std::uint64_t o, const char* d, std::size_t n) override {
      if (fs_.hit()) {
        if (fs_.torn && n > 1) f_->write_at(o, d, n / 2);
        if (fs_.kill) ::_exit(kKilled);
        return ENOSPC;
      }
      return f_->write_at(o, d, n);
    }
    int truncate(std::uint64_t s) override { return fs_.hit_and_die() ? ENOSPC : f_->truncate(s); }
    int sync() override { return fs_.hit_and_die() ? ENOSPC : f_->sync(); }

   private:
    FaultyFileSystem& fs_;
  };
  std::unique_ptr<File> wrap(const std::string&, std::unique_ptr<File> f) override {
    return std::make_unique<FaultyFile>(*this, std::move(f));
  }
};

// Runs body(fs) in a child process, with fs over the real file system
// killing it at its Nth change of a file, and returns how the child ended:
// kKilled when killed there, 0 when body went through (or the status it
// gave ::_exit), -1 when it did not exit (it crashed).
template <class Body>
int exit_of_child_killed_at(long n, Body body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    FaultyFileSystem fs(posix_file_system());
    fs.kill = true;
    fs.fail_at = n;
    body(fs);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace veldora::table::testing
