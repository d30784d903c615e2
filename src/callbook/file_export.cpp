/*
 * Writes the callbook's calls and locators as a station list. The table file is read whole into
 * memory and the directory released before any record is looked at, so the slower work holds
 * nobody up. The copy is then opened as a table on an in-memory file system, the usable entries
 * are collected and sorted by call, and the finished text goes to a file or to standard output.
 * Failures on the way leave as a CommandFailure.
 */
#include "callbook/file_export.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "base/command_failure.h"
#include "base/error.h"
#include "base/text.h"
#include "callbook/callbook_directory.h"
#include "formats/call3.h"
#include "geo/locator.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/file_replacement.h"
#include "table/memory_file_system.h"
#include "table/work_areas.h"

namespace veldora::callbook {

namespace {

struct Station {
  std::string call;     // as stored, blank-padded: the order of CALL.VHF
  std::string locator;  // 6 characters, or a square
};

// The whole file as it stands, or the errno that refused it.
int read_whole(table::FileSystem& fs, const std::string& path, std::string& bytes) {
  int e = 0;
  std::unique_ptr<table::File> f = fs.open(path, e);
  if (!f) return e;
  std::uint64_t size = 0;
  if ((e = f->size(size))) return e;
  bytes.resize(size);
  std::size_t got = 0;
  if ((e = f->read_at(0, bytes.data(), bytes.size(), got))) return e;
  // The read may bring fewer bytes than the size promised; cutting to what arrived keeps a tail of
  // zero bytes out of the copy.
  bytes.resize(got);
  return 0;
}

// The callbook's entries with a locator, read from a copy whose first byte
// says "in use" (the table at rest has 0 there), so that the file itself
// is only read.
std::vector<Station> stations_of(const std::string& path, std::string bytes) {
  // Only the low seven bits are changed and the top bit is kept: 0x00 becomes 0x03 and 0x80
  // becomes 0x83. A first byte with other low bits stays as it is.
  if (!bytes.empty() && (bytes[0] & 0x7F) == 0) bytes[0] = static_cast<char>((bytes[0] & 0x80) | 3);
  table::MemoryFileSystem copy;
  copy.bytes(path) = std::move(bytes);
  table::WorkAreas db(copy);
  // Checked before the table is used, so a damaged or foreign file ends in a report instead of
  // being read as records.
  if (auto report = schema::check_table_file(db, schema::kCallbook, {}, path)) {
    // A report with neither a reason nor a system error would say nothing, so it gets a text of
    // its own.
    if (report->reason.empty() && !report->os_error) report->text = "not a table";
    throw Error(*report);
  }
  db.use(path);
  std::vector<Station> out;
  table::Table* t = db.table();
  if (!t) throw Error(table::make_report(db.site, ErrorClass::open, "not a table", path));
  const int call = t->field("CALL"), locneu = t->field("LOCNEU");
  out.reserve(t->reccount());
  for (t->go_top(); !t->eof(); t->skip(1)) {
    // Deleted records still stand in the file and would otherwise be listed.
    if (t->deleted()) continue;
    const std::string_view loc = t->raw(locneu);
    // Blank locators and those the log would not accept are left out here without being counted;
    // the number reported at the end covers only what write_list leaves out.
    if (blank(loc) || !geo::valid_log_locator(loc)) continue;
    out.push_back({std::string(t->raw(call)), std::string(trimmed(loc))});
  }
  db.close_all();
  return out;
}

}  // namespace

int export_call3_file(const std::string& file, const std::string& dir, std::ostream& out, std::ostream& err,
                      table::FileSystem& fs, Date today) {
  CallbookDirectory directory(dir, fs, schema::Access::read);
  table::FileSystem& data = directory.files();
  const std::string path = data.resolve(schema::kCallbook.file);
  std::string bytes;
  if (int e = read_whole(data, path, bytes)) throw CommandFailure{"cannot read " + path + ": " + std::strerror(e)};
  directory.release();  // read: the program may write again
  std::vector<Station> stations;
  try {
    stations = stations_of(path, std::move(bytes));
  } catch (const Error& e) {
    throw CommandFailure{failure_line(e.report())};
  }
  // The calls keep their padding, so all have the same length and a shorter call sorts before a
  // longer one that begins with it.
  std::sort(stations.begin(), stations.end(), [](const Station& a, const Station& b) { return a.call < b.call; });
  std::vector<formats::call3::Entry> list;
  list.reserve(stations.size());
  for (const Station& s : stations) list.push_back({s.call, s.locator});
  const formats::call3::Written w = formats::call3::write_list(list, today);

  if (file == "-") {
    out << w.text;
    // Flushed before the test, so that a failure to write buffered text shows in the stream's
    // state.
    out.flush();
    if (!out) throw CommandFailure{"cannot write to standard output"};
  } else if (int e = table::replace_whole_file(fs, file, w.text)) {
    throw CommandFailure{"cannot write " + file + ": " + std::strerror(e)};
  }
  // The summary goes to `err`, which keeps the list on standard output free of other text. With
  // 120 entries and 2 left out it reports 118.
  err << "veldora: callbook export: " << list.size() - w.left_out << " stations written to "
      << (file == "-" ? "standard output" : file);
  if (w.left_out) err << "; " << w.left_out << " left out (a call the list cannot hold)";
  err << "\n";
  return 0;
}

}  // namespace veldora::callbook
