/*
 * Prepares a callbook command's directory in a fixed order: path, then lock or shared reads, then
 * the file view, then the test that the callbook exists. A step that fails throws CommandFailure.
 */
#include "callbook/callbook_directory.h"

#include <cstring>

#include "base/command_failure.h"
#include "schema/data_dir.h"
#include "schema/tables.h"

namespace veldora::callbook {

CallbookDirectory::CallbookDirectory(const std::string& dir, table::FileSystem& fs, schema::Access access) : fs_(fs) {
  std::string whole = ".";
  if (dir != ".")
    if (int e = schema::whole_data_dir(dir, whole))
      throw CommandFailure{"cannot use data directory " + dir + ": " + std::strerror(e)};
  if (access == schema::Access::read)
    reads_.emplace(fs);
  else if (std::string why = schema::lock_data_dir(lock_, whole, "."); !why.empty())
    throw CommandFailure{why};
  // base() returns the shared reads once reads_ is set, so this must follow the branch above.
  if (whole != ".") files_.emplace(base(), whole);
  const std::string& book = schema::kCallbook.file;
  if (!files().exists(files().resolve(book)))
    throw CommandFailure{"no " + book + " in " + dir + " (veldora init makes an empty one)"};
}

}  // namespace veldora::callbook
