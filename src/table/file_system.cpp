/*
 * Implements the file layer on POSIX calls, with path helpers and the test whether a file is
 * unchanged. posix_file_system() gives one shared PosixFileSystem, whose open and create calls
 * return PosixFile objects owning a descriptor. Writes and truncations run under a ChangeHold and
 * renames under two FileHolds, so they wait for readers with the shared lock. unique_identity()
 * sets a file's modification time back and notes the result in the process-wide Stamps; identity()
 * looks there later, so that proves() need not depend on the age of the file.
 */
#include "table/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "table/field.h"

namespace veldora::table {

std::int64_t wall_clock_ns() {
  timespec t;
  ::clock_gettime(CLOCK_REALTIME, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

bool proves(const FileIdentity& taken, std::int64_t taken_at, const FileIdentity& now) {
  constexpr std::int64_t kCoarsestTick = 2000000000;
  // With a modification time of 10 s, a plain identity taken at 11 s proves nothing (12 < 11
  // fails), while one taken at 13 s does.
  return taken.same_state(now) && (taken.unique || taken.mtime + kCoarsestTick < taken_at);
}

std::string in_dir(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string dir_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the part before the slash is empty, which would mean the current directory, so the
  // root is returned by name.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string whole_path(const std::string& path) {
  std::error_code ec;
  // Works on the text of the path only: "." and ".." are folded without following symbolic links,
  // and the file need not exist.
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

std::string FileSystem::resolve(const std::string& name) {
  if (name.empty() || exists(name)) return name;
  std::vector<std::string> names;
  if (list(dir_of(name), names) != 0) return name;
  const std::string base = base_of(name);
  // Among several spellings the smallest in byte order wins, so the choice does not depend on the
  // order in which the directory lists them.
  const std::string* best = nullptr;
  for (const auto& n : names)
    if (same_name(n, base) && (!best || n < *best)) best = &n;
  if (!best) return name;
  auto slash = name.rfind('/');
  // Only the last part is matched without regard to case; the directory stays as spelled, so
  // "data/calls.dat" may become "data/CALLS.DAT".
  return slash == std::string::npos ? *best : name.substr(0, slash + 1) + *best;
}

namespace {

std::int64_t ns(const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

FileIdentity of(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.mtime = ns(st.st_mtim);
  id.ctime = ns(st.st_ctim);
  return id;
}

// The unique identities this process gave files, the latest few: a file
// found with one of them was not written since.
class Stamps {
 public:
  void note(const FileIdentity& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A file keeps one slot, so a newer stamp replaces its older one instead of pushing out
    // another file's.
    for (auto& s : stamps_)
      if (s.device == id.device && s.inode == id.inode) {
        s = id;
        return;
      }
    // The slots are reused in a ring. A stamp that is overwritten costs only the uniqueness:
    // noted() then says false and the file counts as plainly identified.
    stamps_[next_++ % stamps_.size()] = id;
  }
  bool noted(const FileIdentity& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Slots not yet filled have unique false and so match nothing.
    for (const auto& s : stamps_)
      if (s.unique && s.same_state(id)) return true;
    return false;
  }

 private:
  std::mutex mutex_;
  std::array<FileIdentity, 64> stamps_{};
  std::size_t next_ = 0;
};

Stamps& stamps() {
  static Stamps s;
  return s;
}

// flock, again after a signal.
int flock_file(int fd, int op) {
  while (::flock(fd, op) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// The exclusive lock of a file for the moment of one change: a reader
// that holds the shared lock keeps the change waiting until it has read.
// Nothing when the file holds a lock of its own already.
class ChangeHold {
 public:
  // A lock taken through lock() sits on this same descriptor: locking again would convert it, and
  // the unlock in the destructor would drop it under its holder.
  ChangeHold(int fd, bool held) : fd_(held ? -1 : fd) {
    // When locking fails the change still goes ahead, without a lock, and the destructor has
    // nothing to undo.
    if (fd_ >= 0 && flock_file(fd_, LOCK_EX) != 0) fd_ = -1;  // a file system without locks
  }
  ~ChangeHold() {
    if (fd_ >= 0) flock_file(fd_, LOCK_UN);
  }
  ChangeHold(const ChangeHold&) = delete;
  ChangeHold& operator=(const ChangeHold&) = delete;

 private:
  int fd_;
};

class PosixFile : public File {
 public:
  PosixFile(int fd, bool writable) : fd_(fd), writable_(writable) {}
  ~PosixFile() override { ::close(fd_); }

  int size(std::uint64_t& out) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return errno;
    out = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }
  int read_at(std::uint64_t offset, char* buf, std::size_t n, std::size_t& got) override {
    got = 0;
    // pread may return less than asked before the end of the file, so only a read of 0 bytes ends
    // the loop early. The caller sees the end as got < n with a result of 0.
    while (got < n) {
      ssize_t r = ::pread(fd_, buf + got, n - got, static_cast<off_t>(offset + got));
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    return 0;
  }
  int write_at(std::uint64_t offset, const char* data, std::size_t n) override {
    // Held across the whole loop, so a write done in several pieces is still one change to readers
    // using the shared lock.
    ChangeHold hold(fd_, held_);
    std::size_t done = 0;
    while (done < n) {
      ssize_t r = ::pwrite(fd_, data + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // No progress without an error would loop forever, so it is reported as a full disk.
      if (r == 0) return ENOSPC;
      done += static_cast<std::size_t>(r);
    }
    return 0;
  }
  int truncate(std::uint64_t size) override {
    ChangeHold hold(fd_, held_);
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
  }
  int lock(Lock kind) override {
    const int err = flock_file(fd_, kind == Lock::shared ? LOCK_SH : kind == Lock::exclusive ? LOCK_EX : LOCK_UN);
    // Tells later ChangeHolds whether to leave the lock alone; a failed call does not alter it.
    if (!err) held_ = kind != Lock::none;
    return err;
  }
  int sync() override { return ::fdatasync(fd_) == 0 ? 0 : errno; }
  bool writable() const override { return writable_; }
  int identity(FileIdentity& out) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return errno;
    out = of(st);
    out.unique = stamps().noted(out);
    return 0;
  }
  int unique_identity(FileIdentity& out) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return errno;
    out = of(st);
    // From here on, a file that cannot be stamped is no error: the plain identity already in out
    // is returned with unique false.
    if (!writable_) return 0;
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; only the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = st.st_mtim;
    // One nanosecond back, borrowing from the seconds when needed: 5 s and 0 ns becomes 4 s and
    // 999999999 ns.
    if (times[1].tv_nsec > 0) {
      --times[1].tv_nsec;
    } else {
      --times[1].tv_sec;
      times[1].tv_nsec = 999999999;
    }
    const std::int64_t want = ns(times[1]);
    if (::futimens(fd_, times) != 0 || ::fstat(fd_, &st) != 0) return 0;
    // Taken again because futimens() also moves the change time, which same_state() compares.
    out = of(st);
    // A file system with coarser times rounds the value, so it reads back different and the
    // identity is not called unique.
    out.unique = out.mtime == want;
    if (out.unique) stamps().note(out);
    return 0;
  }

 private:
  int fd_;
  bool writable_;
  bool held_ = false;  // a lock taken with lock()
};

// The exclusive lock of a file that is there, held while the object lives
// (no descriptor when the file is missing or cannot be opened).
class FileHold {
 public:
  // Opening for reading is enough, as flock does not ask for write access.
  explicit FileHold(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0) flock_file(fd_, LOCK_EX);
  }
  ~FileHold() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

 private:
  int fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::string& path, int& err) override {
    err = 0;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    bool writable = true;
    // Only a refusal to write leads to a second try; other errors, such as a missing file, are
    // returned at once.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      writable = false;
    }
    if (fd < 0) {
      err = errno;
      return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      err = errno;
      ::close(fd);
      return nullptr;
    }
    // A read-only open succeeds on a directory too, so the kind is checked on the open descriptor.
    if (!S_ISREG(st.st_mode)) {
      err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixFile>(fd, writable);
  }
  std::unique_ptr<File> create(const std::string& path, int& err) override {
    // Emptied under its lock, so that a reader sees it whole or empty.
    auto file = open_or_create(path, err);
    // On failure the file object is destroyed, closing its descriptor, and err holds the reason.
    if (file && (err = file->truncate(0))) return nullptr;
    return file;
  }
  std::unique_ptr<File> open_or_create(const std::string& path, int& err) override {
    err = 0;
    // The mode counts only for a file made here, and the process's umask narrows it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      err = errno;
      return nullptr;
    }
    return std::make_unique<PosixFile>(fd, true);
  }
  // The file renamed over is locked, and so is the one that takes its
  // place: a reader waiting for the old file finds, once it has the lock,
  // that its name now holds another one, and opens that.
  int rename(const std::string& from, const std::string& to) override {
    // The locks belong to the open files and not to their names, so both last through the rename.
    // A missing target simply has no lock.
    FileHold old_file(to), new_file(from);
    // errno is read before the holds are destroyed, as their close() calls could change it.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
  bool exists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  int list(const std::string& dir, std::vector<std::string>& names) override {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return errno;
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    return 0;
  }
  bool concurrent() const override { return true; }
  int copy_mode(const std::string& from, const std::string& to) override {
    struct stat st;
    // No old file means no permissions to keep, which lets FileReplacement::commit() put a file in
    // place for the first time.
    if (::stat(from.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    // The mask drops the file type bits: 0100644 becomes 0644.
    return ::chmod(to.c_str(), st.st_mode & 07777) == 0 ? 0 : errno;
  }
  int sync_dir(const std::string& dir) override {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The result is fixed before close(), which may change errno.
    int r = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return r;
  }
};

}  // namespace

std::unique_ptr<File> posix_file(int fd, bool writable) { return std::make_unique<PosixFile>(fd, writable); }

FileSystem& posix_file_system() {
  static PosixFileSystem fs;
  return fs;
}

std::string resolve(const std::string& name) { return posix_file_system().resolve(name); }
bool file_exists(const std::string& name) {
  auto& fs = posix_file_system();
  // Resolved first, so a file spelled in another case counts as existing.
  return fs.exists(fs.resolve(name));
}

}  // namespace veldora::table
