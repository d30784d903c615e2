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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veldora::table {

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
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // An existing file, for reading and writing, or for reading only when the
  // system refuses writing.
  virtual std::unique_ptr<File> open(const std::string& path, int& err) = 0;
  // A new empty file for reading and writing; an existing one is emptied.
  virtual std::unique_ptr<File> create(const std::string& path, int& err) = 0;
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

FileSystem& posix_file_system();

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
