#include "table/shared_reads.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace veldora::table {
namespace {

// The descriptor of path, read-only, with the shared lock of the file the
// name holds once the lock is had; -1 with err.
int open_locked(const std::string& path, int& err) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      err = errno;
      return -1;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
    }
    struct stat held, named;
    if (rc != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
      err = errno;
      ::close(fd);
      return -1;
    }
    if (::fstat(fd, &held) != 0) {
      err = errno;
      ::close(fd);
      return -1;
    }
    if (!S_ISREG(held.st_mode)) {
      err = S_ISDIR(held.st_mode) ? EISDIR : EINVAL;
      ::close(fd);
      return -1;
    }
    // Renamed over while the lock was awaited: the name holds the new file.
    if (::stat(path.c_str(), &named) == 0 && (named.st_dev != held.st_dev || named.st_ino != held.st_ino)) {
      ::close(fd);
      continue;
    }
    return fd;
  }
}

}  // namespace

SharedReads::~SharedReads() { release(); }

void SharedReads::release() {
  for (const auto& [path, fd] : held_) ::close(fd);
  held_.clear();
}

std::unique_ptr<File> SharedReads::open(const std::string& path, int& err) {
  err = 0;
  auto it = held_.find(path);
  if (it == held_.end()) {
    const int fd = open_locked(path, err);
    if (fd < 0) return nullptr;
    it = held_.emplace(path, fd).first;
  }
  // A second descriptor of the same open file: closing it keeps the lock,
  // which belongs to the one held here.
  const int fd = ::fcntl(it->second, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  return posix_file(fd, false);
}

}  // namespace veldora::table
