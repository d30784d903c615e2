// An index file as a caller names it when it opens a table.
#pragma once

#include <string>

namespace veldora::table {

// An index file named when a table is opened, with the key expression it
// must have when the caller knows it: a file that cannot be read is then
// rebuilt on that key instead of being reported as corrupted.
struct IndexFile {
  IndexFile(const char* f) : file(f) {}
  IndexFile(std::string f) : file(std::move(f)) {}
  IndexFile(std::string f, std::string k) : file(std::move(f)), key(std::move(k)) {}
  std::string file;
  std::string key;
};

}  // namespace veldora::table
