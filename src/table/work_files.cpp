/*
 * Switches the first byte of a table file between 3 and 0, reads that byte, and deletes work
 * files. A switch opens the file, lets refusal_of() judge it and writes a single byte only when
 * there is no objection; switch_refusal() gives the same judgement without writing. The two mark
 * functions reduce the report to true or false.
 */
#include "table/work_files.h"

#include <cerrno>
#include <cstdio>

#include "table/dbf_layout.h"

namespace veldora::table {
namespace {

// The error number is 0 because the system did not fail; the reason and detail explain instead.
// The added ending holds because refusals are made before anything is written.
ErrorReport refusal(const Site& site, const std::string& name, std::string reason, std::string detail) {
  ErrorReport r = make_report(site, ErrorClass::open, "open error", name, 0);
  r.reason = std::move(reason);
  r.detail = std::move(detail) + "; it was left as it is";
  return r;
}

// switch_refusal() on the opened file.
std::optional<ErrorReport> refusal_of(File& f, const std::string& name, const Site& site,
                                      const std::vector<FieldDef>& needed) {
  int err = 0;
  std::uint64_t size = 0;
  char prefix[kHeaderPrefix];
  std::size_t got = 0;
  if ((err = f.size(size)) || (err = f.read_at(0, prefix, sizeof prefix, got)))
    return make_report(site, ErrorClass::open, "open error", name, err);
  // Has to come before the first byte is looked at, as prefix is not initialised and nothing was
  // read into it.
  if (got == 0) return refusal(site, name, "damaged", "the file is empty");
  // The mask in the test below drops the top bit: 0x83 passes as 3 and 0x80 as 0, while 0x43 is
  // refused.
  const auto first = static_cast<unsigned char>(prefix[0]);
  // Only a file the program put at rest (0) or left in use (3) is ours to
  // switch: the first byte of anything else is the operator's data.
  if ((first & 0x7F) != 0 && (first & 0x7F) != 3) {
    char why[96];
    std::snprintf(why, sizeof why, "its first byte is %u, neither 0 (at rest) nor 3", first);
    return refusal(site, name, "not a dBASE table", why);
  }
  // Changed in memory only, so that a file at rest is checked as it would look in use: 0x00
  // becomes 0x03, 0x80 becomes 0x83.
  prefix[0] = static_cast<char>(first | 0x03);
  std::uint32_t header_len = 0;
  HeaderCheck check = header_length({prefix, got}, size, header_len);
  Layout layout;
  if (check.good()) {
    std::string header(header_len, '\0');
    if ((err = f.read_at(0, header.data(), header_len, got)))
      return make_report(site, ErrorClass::open, "open error", name, err);
    // After a short read the filler zeros are cut away, so the parser sees only bytes that came
    // from the file.
    header.resize(got);
    // The second read brought back the stored first byte, so the one for use is put in again.
    header[0] = prefix[0];
    check = parse_header(header, size, layout);
  }
  if (!check.good())
    return refusal(site, name, check.result == HeaderCheck::not_a_table ? "not a dBASE table" : "damaged", check.why);
  if (std::string wrong = field_mismatch(layout.fields, needed); !wrong.empty())
    return refusal(site, name, wrong, "the program reads and writes that field");
  // Asked last, so that a file with unsuitable content is reported for that and not for its
  // permissions.
  if (!f.writable()) return make_report(site, ErrorClass::open, "open error", name, EACCES);
  return std::nullopt;
}

}  // namespace

std::optional<ErrorReport> switch_refusal(const std::string& name, FileSystem& fs, const Site& site,
                                          const std::vector<FieldDef>& needed) {
  int err = 0;
  auto f = fs.open(fs.resolve(name), err);
  if (!f) return make_report(site, ErrorClass::open, "open error", name, err ? err : ENOENT);
  return refusal_of(*f, name, site, needed);
}

std::optional<ErrorReport> switch_first_byte(const std::string& name, bool in_use, FileSystem& fs, const Site& site,
                                             const std::vector<FieldDef>& needed) {
  int err = 0;
  auto f = fs.open(fs.resolve(name), err);
  if (!f) return make_report(site, ErrorClass::open, "open error", name, err ? err : ENOENT);
  // Check and write share one open file, so the byte goes into the very file that was judged.
  if (auto why = refusal_of(*f, name, site, needed)) return why;
  char c = 0;
  std::size_t got = 0;
  if (!(err = f->read_at(0, &c, 1, got))) {
    // Only the top bit survives from the old byte: 0x83 becomes 0x80 at rest and 0x83 again in
    // use.
    c = static_cast<char>((c & 0x80) | (in_use ? 0x03 : 0x00));
    err = f->write_at(0, &c, 1);
  }
  if (err) return make_report(site, ErrorClass::open, "open error", name, err);
  // A time no later write can give the file: the table read next is known
  // to hold the bytes the file holds now (file_system.h).
  FileIdentity id;
  // The identity is not used; the call is made for its effect on the file's time.
  f->unique_identity(id);
  return std::nullopt;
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

// True means no report came back. The report is dropped, so an empty Site is enough.
bool mark_in_use(const std::string& file, FileSystem& fs) { return !switch_first_byte(file, true, fs, {}); }
bool mark_at_rest(const std::string& file, FileSystem& fs) { return !switch_first_byte(file, false, fs, {}); }

bool delete_work_file(const std::string& name, const Site& site, FileSystem& fs) {
  int err = fs.remove(fs.resolve(name));
  // A file already gone is an ordinary outcome, told by false and not raised.
  if (err == ENOENT) return false;
  if (err) raise(site, ErrorClass::other, "RUN error", name, err);
  return true;
}

}  // namespace veldora::table
