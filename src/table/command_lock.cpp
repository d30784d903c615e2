/*
 * Turns one attempt at the directory lock into a sentence for the operator: an empty result means
 * the caller's lock object has taken the directory, and any text says why it has not.
 */
#include "table/command_lock.h"

#include <cstring>

namespace veldora::table {

std::string lock_data_dir(DirLock& lock, const std::string& dir, const std::string& shown) {
  const std::string d = dir.empty() ? "." : dir;
  const std::string name = shown.empty() ? d : shown;
  const std::string named = name == "." ? "this data directory" : "the data directory " + name;
  switch (lock.acquire(d)) {
    case DirLock::Result::acquired:
      return {};
    case DirLock::Result::busy:
      return "another VELDORA is working on " + named;
    case DirLock::Result::failed:
      break;
  }
  return "cannot lock " + named + ": " + std::strerror(lock.os_error());
}

}  // namespace veldora::table
