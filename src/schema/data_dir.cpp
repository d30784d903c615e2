/*
 * Clears up what an interrupted run can leave in the data directory: replacement and install files
 * are removed, and tables that grow by appending are mended. lock_data_dir does this only once it
 * holds the lock, so another program's files in progress are not taken for leftovers.
 */
#include "schema/data_dir.h"

#include "schema/tables.h"
#include "table/command_lock.h"
#include "table/field.h"
#include "table/file_replacement.h"
#include "table/unfinished_append.h"

namespace veldora::schema {
namespace {

// The tables the program appends to; the others it reads or replaces whole.
std::vector<std::string> appended_tables() {
  return {kCalls.file, kQso.file, kCallbook.file, kCallbookApp.file, kStatTmp.file, kStructureFile};
}

std::vector<std::string> program_files() {
  std::vector<std::string> files;
  for (const TableDef* t : {&kCalls, &kQso, &kPrefix, &kCallbook, &kCallbookApp, &kUsers, &kStat, &kStatTmp, &kStatKon}) {
    files.push_back(t->file);
    for (const auto& ix : t->indexes) files.push_back(ix.file);
  }
  files.push_back(kStructureFile);
  files.push_back(kStatKonIndexFile);
  return files;
}

}  // namespace

std::vector<std::string> leftover_names() {
  std::vector<std::string> names;
  for (const auto& f : program_files()) names.push_back(table::replacement_path(f));
  for (const auto& f : installed_files()) names.push_back(install_name(f));
  return names;
}

// Takes no lock itself, so the caller must hold it. If the directory cannot be listed, nothing is
// changed and the mending is skipped too.
void tidy_data_dir(table::FileSystem& fs, const std::string& dir) {
  std::vector<std::string> present;
  if (fs.list(dir.empty() ? "." : dir, present) != 0) return;
  const std::vector<std::string> leftovers = leftover_names();
  for (const auto& name : present) {
    for (const auto& l : leftovers) {
      if (!table::same_name(name, l)) continue;
      // One that cannot be removed (a directory the program may only read)
      // stays; it is harmless.
      const std::string path = table::in_dir(dir, name);
      // The path uses the name as listed, not the one expected, since same_name decides what
      // counts as equal.
      if (fs.exists(path)) fs.remove(path);
      break;
    }
  }
  for (const auto& t : appended_tables()) table::mend_unfinished_append(fs, table::in_dir(dir, t));
}

std::string lock_data_dir(table::DirLock& lock, const std::string& dir, const std::string& shown) {
  std::string problem = table::lock_data_dir(lock, dir, shown);
  // An empty problem means the lock is held.
  if (problem.empty()) tidy_data_dir(table::posix_file_system(), dir);
  return problem;
}

}  // namespace veldora::schema
