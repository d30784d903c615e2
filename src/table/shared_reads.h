// Reading a data directory that another program may be writing.
//
// A command that only reads (statistics, the map, the exports) does not
// take the data directory's lock, so it runs beside the program or another
// command. It opens every file on a SharedReads file system: for reading
// only, under the file's shared lock, which it keeps until the file system
// ends. The writer holds the exclusive lock of a file for the moment of
// each change (table/file_system.h), or over a run of changes
// (Table::hold_lock: an import holds CALLS.DAT and then CALLS.QSO, and a
// reader of both opens them in that order), so the reader sees every table
// whole: records and their count agree. Since every lock is kept once
// taken and a writer changes its files in order, the tables read together
// are those of one moment of the writer: a further QSO is never read
// without the call record written before it.
//
// Nothing is written, made, renamed or removed through it (EROFS): what a
// killed program left is read by the record count and left for the next
// writer to clear.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "table/file_system.h"

namespace veldora::table {

class SharedReads : public FileSystem {
 public:
  // Over the files of `files` (the real file system, or a test's).
  explicit SharedReads(FileSystem& files = posix_file_system()) : names_(files) {}
  ~SharedReads() override;
  SharedReads(const SharedReads&) = delete;
  SharedReads& operator=(const SharedReads&) = delete;

  // The file, read-only, once its shared lock is held (waiting for a
  // change in progress); a file renamed over meanwhile is left for the
  // one that took its name.
  std::unique_ptr<File> open(const std::string& path, int& err) override;
  std::unique_ptr<File> create(const std::string&, int& err) override {
    err = EROFS;
    return nullptr;
  }
  int rename(const std::string&, const std::string&) override { return EROFS; }
  int remove(const std::string&) override { return EROFS; }
  int sync_dir(const std::string&) override { return EROFS; }
  bool exists(const std::string& path) override { return names_.exists(path); }
  int list(const std::string& dir, std::vector<std::string>& names) override { return names_.list(dir, names); }
  std::string resolve(const std::string& name) override { return names_.resolve(name); }

  // Gives up every lock held (the tables have been read); the files lent
  // must be closed before.
  void release();

 private:
  FileSystem& names_;
  std::map<std::string, std::unique_ptr<File>> held_;  // path -> the file that holds its lock
};

}  // namespace veldora::table
