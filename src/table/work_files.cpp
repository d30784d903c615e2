#include "table/work_files.h"

#include <cerrno>

namespace veldora::table {
namespace {

bool set_first_byte(const std::string& name, char byte, FileSystem& fs) {
  int err = 0;
  auto f = fs.open(fs.resolve(name), err);
  if (!f || !f->writable()) return false;
  return f->write_at(0, &byte, 1) == 0;
}

}  // namespace

bool DATON(const std::string& FNAME, FileSystem& fs) { return set_first_byte(FNAME, 0x03, fs); }
bool DATOFF(const std::string& FNAME, FileSystem& fs) { return set_first_byte(FNAME, 0x00, fs); }

bool delete_work_file(const std::string& name, const Site& site, FileSystem& fs) {
  int err = fs.remove(fs.resolve(name));
  if (err == ENOENT) return false;
  if (err) raise(site, ErrorClass::other, "RUN error", name, err);
  return true;
}

}  // namespace veldora::table
