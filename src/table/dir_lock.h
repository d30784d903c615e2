// One program per data directory.
//
// A DirLock holds an advisory lock (flock) on the data directory itself for
// as long as it lives; a second program on the same directory finds it busy
// and says so instead of writing the same tables. No file is made for it,
// so a directory the program may only read can be locked too, and nothing
// is left behind; the lock goes with the process, so a killed program never
// leaves one.
#pragma once

#include <string>

namespace veldora::table {

class DirLock {
 public:
  enum class Result { acquired, busy, failed };

  DirLock() = default;
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  Result acquire(const std::string& dir = ".");
  int os_error() const { return error_; }  // for `failed`
  void release();

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace veldora::table
