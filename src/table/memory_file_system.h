// A file system held in memory, for tests and the fuzz targets.
//
// Files are byte strings keyed by their path exactly as spelled; the
// directory of a path is the text before its last '/' ("." when there is
// none). Open files share their bytes with the map, so a rename or a removal
// behaves as on POSIX: an open file keeps its contents.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "table/file_system.h"

namespace veldora::table {

class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::string& path, int& err) override;
  std::unique_ptr<File> create(const std::string& path, int& err) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  bool exists(const std::string& path) override;
  int list(const std::string& dir, std::vector<std::string>& names) override;
  int sync_dir(const std::string&) override { return 0; }

  // Direct access for tests: the bytes of a file (created when missing).
  std::string& bytes(const std::string& path);

 private:
  std::map<std::string, std::shared_ptr<std::string>> files_;
};

}  // namespace veldora::table
