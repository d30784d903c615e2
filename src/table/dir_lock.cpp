/*
 * Takes a non-blocking exclusive flock on an opened directory and keeps the descriptor, whose
 * closing drops the lock.
 */
#include "table/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace veldora::table {

DirLock::~DirLock() { release(); }

DirLock::Result DirLock::acquire(const std::string& dir) {
  // An earlier lock is given up first, even when the new attempt then fails.
  release();
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return Result::failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close(), which may change errno.
    error_ = errno;
    ::close(fd);
    return error_ == EWOULDBLOCK ? Result::busy : Result::failed;
  }
  fd_ = fd;
  error_ = 0;
  return Result::acquired;
}

void DirLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace veldora::table
