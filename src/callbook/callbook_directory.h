// The data directory of a callbook command: the lock on it (or, for a
// command that only reads, the shared locks of the files it reads) and its
// files, once it proved to hold a callbook.
#pragma once

#include <optional>
#include <string>

#include "schema/data_dir.h"
#include "schema/data_dir_file_system.h"
#include "table/dir_lock.h"
#include "table/file_system.h"
#include "table/shared_reads.h"

namespace veldora::callbook {

class CallbookDirectory {
 public:
  // Takes the lock on dir ("." the current directory), whose files are on
  // fs, or for Access::read reads them under their shared locks. A
  // CommandFailure with its line when the directory cannot be used,
  // another VELDORA holds it (when writing), or it holds no CALLBOOK.DAT.
  CallbookDirectory(const std::string& dir, table::FileSystem& fs, schema::Access access = schema::Access::write);
  // The directory's files: a name without a directory lies there.
  table::FileSystem& files() { return files_ ? *files_ : base(); }
  // For Access::read: gives up the shared locks once all is read.
  void release() {
    if (reads_) reads_->release();
  }

 private:
  table::FileSystem& base() { return reads_ ? *reads_ : fs_; }
  table::FileSystem& fs_;
  table::DirLock lock_;
  std::optional<table::SharedReads> reads_;
  std::optional<schema::DataDirFileSystem> files_;
};

}  // namespace veldora::callbook
