// The data directory of a callbook command: the lock on it and its files,
// once it proved to hold a callbook.
#pragma once

#include <optional>
#include <string>

#include "schema/data_dir_file_system.h"
#include "table/dir_lock.h"
#include "table/file_system.h"

namespace veldora::callbook {

class CallbookDirectory {
 public:
  // Takes the lock on dir ("." the current directory), whose files are on
  // fs. A CommandFailure with its line when the directory cannot be used,
  // another VELDORA holds it, or it holds no CALLBOOK.DAT.
  CallbookDirectory(const std::string& dir, table::FileSystem& fs);
  // The directory's files: a name without a directory lies there.
  table::FileSystem& files() { return files_ ? *files_ : fs_; }

 private:
  table::FileSystem& fs_;
  table::DirLock lock_;
  std::optional<schema::DataDirFileSystem> files_;
};

}  // namespace veldora::callbook
