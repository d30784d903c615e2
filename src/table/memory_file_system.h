// A file system held in memory, for tests and the fuzz targets.
//
// Files are byte strings keyed by their path exactly as spelled; the
// directory of a path is the text before its last '/' ("." when there is
// none). Open files share their bytes with the map, so a rename or a removal
// behaves as on POSIX: an open file keeps its contents. Each file has an
// inode number of its own and a change counter for its times, which every
// write, every cut and every access through bytes() moves on: identities
// are unique.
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

  // Direct access for tests: the bytes of a file (created when missing),
  // taken as changed.
  std::string& bytes(const std::string& path);

  struct Entry {
    std::string bytes;
    std::uint64_t inode = 0, version = 0;
    void touch();
  };

 private:
  std::map<std::string, std::shared_ptr<Entry>> files_;
};

}  // namespace veldora::table
