#include "table/at_rest.h"

#include <optional>
#include <string>
#include <utility>

#include "table/work_files.h"

namespace veldora::table {

AtRestUse::AtRestUse(WorkAreas& db, std::string file, bool only_if_at_rest) : db_(db), file_(std::move(file)) {
  FileSystem& fs = db_.fs();
  auto b = first_byte(file_, fs);
  if (only_if_at_rest && (!b || *b != 0)) return;
  // The byte is read again only after a retry, when the operator may have
  // changed the file.
  for (;; b = first_byte(file_, fs)) {
    ErrorReport report;
    // Only a file the program put at rest (0) or left in use (3) is ours to
    // switch: the first byte of anything else is the operator's data.
    if (b && (*b & 0x7F) != 0 && (*b & 0x7F) != 3) {
      report = make_report(db_.site, ErrorClass::open, "open error", file_, 0);
      report.reason = "not a dBASE table";
      report.detail = "its first byte is " + std::to_string(*b) + ", neither 0 (at rest) nor 3; it was left as it is";
    } else if (int err = set_first_byte(file_, 0x03, fs)) {
      report = make_report(db_.site, ErrorClass::open, "open error", file_, err);
    } else {
      break;
    }
    if (!db_.on_open_error) throw Error(report);
    db_.on_open_error(report);
  }
  active_ = true;
}

void AtRestUse::close_areas() {
  const std::string path = db_.fs().resolve(file_);
  const int current = db_.selected();
  std::optional<Error> first;
  for (int a = 1; a <= 3; ++a) {
    Table* t = db_.table(a);
    if (!t || !same_name(t->path(), path)) continue;
    db_.select(a);
    try {
      db_.close();
    } catch (const Error& e) {
      if (!first) first = e;
    }
  }
  db_.select(current);
  if (first) throw *first;
}

void AtRestUse::end() {
  if (!active_) return;
  active_ = false;
  // The file goes back to rest even when closing it failed; that failure
  // is then the one reported.
  std::optional<Error> closing;
  try {
    close_areas();
  } catch (const Error& e) {
    closing = e;
  }
  const int err = set_first_byte(file_, 0x00, db_.fs());
  if (closing) throw *closing;
  if (err) raise(db_.site, ErrorClass::data, "write error", file_, err);
}

AtRestUse::~AtRestUse() {
  if (!active_) return;
  try {
    end();
  } catch (const Error&) {
    // Only reached while another failure unwinds, which is the one reported.
  }
}

}  // namespace veldora::table
