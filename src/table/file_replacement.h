// A new version of a file, written beside it and renamed over it.
//
// Readers and a crash at any moment see either the old file or the whole
// new one: the bytes go to "<path>.new", are flushed to disk, and only then
// is that file renamed to <path>. A replacement that is dropped before
// commit() removes its temporary file and leaves the old one as it was.
// The new file takes the old one's permissions. A program killed in the
// middle leaves "<path>.new" behind; the table engine removes it when it
// next opens <path> (remove_leftover).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "table/file_system.h"

namespace veldora::table {

// The temporary file of a replacement of path.
std::string replacement_path(const std::string& path);
// Removes what an interrupted replacement of path left; a leftover that
// cannot be removed (a directory that may only be read) stays.
void remove_leftover(FileSystem& fs, const std::string& path);

// Puts `bytes` in place of the file at path through a FileReplacement; 0
// or the errno of the step that failed, which `failed_step` then names.
int replace_whole_file(FileSystem& fs, const std::string& path, std::string_view bytes,
                       std::string* failed_step = nullptr);

class FileReplacement {
 public:
  // `durable` false: the bytes are not flushed before the rename, for files
  // whose damage after a crash is noticed and mended (index files).
  FileReplacement(FileSystem& fs, std::string path, bool durable = true);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  int open();
  // Appends bytes (buffered); 0 or errno.
  int write(const char* data, std::size_t n);
  // Flushes the bytes and renames the file into place; 0 once it is there
  // (a failed flush of the directory after the rename is told as a notice).
  int commit();
  bool committed() const { return committed_; }
  // The open file, which after commit() is the file at `path`.
  std::unique_ptr<File> release();
  // After a failure: the step and the file it failed on, with whole paths
  // ("renaming /data/WAE.IDX.new to /data/WAE.IDX"), for the error report.
  const std::string& failed_step() const { return step_; }

 private:
  FileSystem& fs_;
  std::string path_, temp_;
  std::string step_;
  std::unique_ptr<File> file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  bool committed_ = false;
  bool durable_;
  int flush();
  int failed(int err, std::string step);
};

}  // namespace veldora::table
