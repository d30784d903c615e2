#include "table/work_files.h"

#include <cerrno>

namespace veldora::table {

int set_first_byte(const std::string& name, char byte, FileSystem& fs) {
  int err = 0;
  auto f = fs.open(fs.resolve(name), err);
  if (!f) return err ? err : ENOENT;
  if (!f->writable()) return EACCES;
  return f->write_at(0, &byte, 1);
}

std::optional<unsigned char> first_byte(const std::string& name, FileSystem& fs) {
  int err = 0;
  auto f = fs.open(fs.resolve(name), err);
  if (!f) return std::nullopt;
  char c = 0;
  std::size_t got = 0;
  if (f->read_at(0, &c, 1, got) || got != 1) return std::nullopt;
  return static_cast<unsigned char>(c);
}

bool DATON(const std::string& FNAME, FileSystem& fs) { return set_first_byte(FNAME, 0x03, fs) == 0; }
bool DATOFF(const std::string& FNAME, FileSystem& fs) { return set_first_byte(FNAME, 0x00, fs) == 0; }

bool delete_work_file(const std::string& name, const Site& site, FileSystem& fs) {
  int err = fs.remove(fs.resolve(name));
  if (err == ENOENT) return false;
  if (err) raise(site, ErrorClass::other, "RUN error", name, err);
  return true;
}

}  // namespace veldora::table
