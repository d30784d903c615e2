/*
 * Places relative names in the data directory by joining text, with no look at the disk; the
 * directory itself is checked and made whole beforehand.
 */
#include "schema/data_dir_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace veldora::schema {

std::string DataDirFileSystem::in_data_dir(const std::string& path) const {
  if (path.empty() || path.front() == '/') return path;
  if (path == ".") return dir_;
  return table::in_dir(dir_, path);
}

std::string DataDirFileSystem::resolve(const std::string& name) {
  return name.empty() ? name : FileSystem::resolve(in_data_dir(name));
}

int whole_data_dir(const std::string& given, std::string& whole) {
  struct stat st {};
  if (::stat(given.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (::access(given.c_str(), X_OK) != 0) return errno;
  std::error_code ec;
  // Reached only for a directory that can be searched; `whole` is written on success alone, so
  // after an error it keeps its old value.
  const std::filesystem::path p = std::filesystem::canonical(given, ec);
  if (ec) return ec.value();
  whole = p.string();
  return 0;
}

}  // namespace veldora::schema
