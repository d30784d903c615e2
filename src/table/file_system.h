// The file layer under the table engine.
//
// Tables and index files reach the disk only through a FileSystem, so that
// tests can run the engine on memory or make the Nth write fail. Every call
// returns 0 or an errno value; a write either stores all its bytes or
// reports an error (a short write counts as ENOSPC). Names are matched
// without regard to case, as the log refers to one file both as
// "CALLS.DAT" and "calls.dat"; a name without a directory lies in the
// current directory.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veldora::table {

// What tells the state of a file without reading it: the device and inode
// (which file), its size and its modification and change times.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtime = 0, ctime = 0;  // nanoseconds since 1970
  // The modification time is one that no later write can give the file
  // (see File::unique_identity): any change after it was taken shows.
  bool unique = false;
  bool same_state(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && mtime == o.mtime && ctime == o.ctime;
  }
};

// The time now, in nanoseconds since 1970 (the clock file times come from).
std::int64_t wall_clock_ns();

// Whether an identity taken at the time `taken_at` proves that the file
// whose identity is `now` still holds the bytes it held then. Only when
// the two are equal, and only when no write can have hidden behind an
// equal identity: the modification time is unique, or lies more than two
// seconds (the coarsest file time of any file system) before the moment
// it was taken. A file changed within that tick of its identity being
// taken is "racily clean": equal identities prove nothing, and the file
// must be checked by its bytes.
bool proves(const FileIdentity& taken, std::int64_t taken_at, const FileIdentity& now);

class File {
 public:
  virtual ~File() = default;
  virtual int size(std::uint64_t& out) = 0;
  // Reads up to n bytes; fewer only at the end of the file.
  virtual int read_at(std::uint64_t offset, char* buf, std::size_t n, std::size_t& got) = 0;
  virtual int write_at(std::uint64_t offset, const char* data, std::size_t n) = 0;
  virtual int truncate(std::uint64_t size) = 0;
  virtual int sync() = 0;
  // False when the file could only be opened for reading.
  virtual bool writable() const = 0;
  // The identity of the file now; ENOTSUP where none can be had (then
  // nothing is taken on identity, and files are read as they are). One
  // that unique_identity() gave in this process, unchanged since, is
  // unique again.
  virtual int identity(FileIdentity& out) {
    (void)out;
    return ENOTSUP;
  }
  // Takes (waiting for it) or drops an advisory lock on the whole file,
  // shared among readers or exclusive; 0 or an errno value. Nothing where
  // files have no locks (memory).
  enum class Lock { shared, exclusive, none };
  virtual int lock(Lock kind) {
    (void)kind;
    return 0;
  }
  // The identity after the file's modification time is set one nanosecond
  // before the one its last write gave it, where that is allowed: a later
  // write takes the time of then and cannot give that time back, so the
  // identity is unique. Where the time cannot be set or the file system
  // keeps coarser times, the plain identity (not unique).
  virtual int unique_identity(FileIdentity& out) { return identity(out); }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // An existing file, for reading and writing, or for reading only when the
  // system refuses writing.
  virtual std::unique_ptr<File> open(const std::string& path, int& err) = 0;
  // A new empty file for reading and writing; an existing one is emptied.
  virtual std::unique_ptr<File> create(const std::string& path, int& err) = 0;
  // The file, made empty when it is missing, never emptied: for a file
  // that several programs append to.
  virtual std::unique_ptr<File> open_or_create(const std::string& path, int& err) {
    return exists(path) ? open(path, err) : create(path, err);
  }
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  virtual bool exists(const std::string& path) = 0;
  // The names (without directory) of the entries of a directory.
  virtual int list(const std::string& dir, std::vector<std::string>& names) = 0;
  // Makes renames and creations in a directory durable.
  virtual int sync_dir(const std::string& dir) = 0;
  // True when different files may be written from several threads at once.
  virtual bool concurrent() const { return false; }
  // Gives `to` the permission bits of `from`; nothing when `from` does not
  // exist (or the files have no permissions, as in memory).
  virtual int copy_mode(const std::string& from, const std::string& to) {
    (void)from;
    (void)to;
    return 0;
  }

  // The existing file whose name equals `name` without regard to case (the
  // exact spelling first), else `name` as spelled. A file system rooted in
  // a data directory gives the path in that directory.
  virtual std::string resolve(const std::string& name);
};

// The real file system. Every write and cut of a file, and a rename over
// one, holds the file's exclusive lock for the moment it takes (unless the
// File holds a lock of its own from lock()), so that a program reading the
// file under its shared lock (table/shared_reads.h) never sees it half
// changed.
FileSystem& posix_file_system();
// The File on an open descriptor of a regular file, which it then owns.
std::unique_ptr<File> posix_file(int fd, bool writable);

// resolve() and exists() on the real file system.
std::string resolve(const std::string& name);
bool file_exists(const std::string& name);

// "dir/name", or name alone for the current directory ("" or ".").
std::string in_dir(const std::string& dir, const std::string& name);

// "dir/name" split at the last '/': dir is "." when there is none.
std::string dir_of(const std::string& path);
std::string base_of(const std::string& path);
// The path from the root, for messages that must say where a file is.
std::string whole_path(const std::string& path);

}  // namespace veldora::table
