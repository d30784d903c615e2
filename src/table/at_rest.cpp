#include "table/at_rest.h"

#include <optional>
#include <string>
#include <utility>

#include "table/work_files.h"

namespace veldora::table {

AtRestUse::AtRestUse(WorkAreas& db, std::string file, const std::vector<FieldDef>& needed)
    : db_(db), file_(std::move(file)) {
  // The file is looked at again only after a retry, when the operator may
  // have changed it.
  while (auto report = db_.switch_first_byte(file_, true, needed)) {
    if (!db_.on_open_error) throw Error(*report);
    db_.on_open_error(*report);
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
  const auto failed = db_.switch_first_byte(file_, false);
  if (closing) throw *closing;
  if (failed) raise(db_.site, ErrorClass::data, "write error", file_, failed->os_error);
}

AtRestUse::~AtRestUse() {
  if (!active_) return;
  try {
    end();
  } catch (const Error&) {
    // Only reached while another failure unwinds, which is the one reported.
  }
}

bool put_back_to_rest(FileSystem& fs, const std::string& file, const std::vector<FieldDef>& needed) {
  const auto b = first_byte(file, fs);
  return b && (*b & 0x7F) == 3 && !switch_first_byte(file, false, fs, {}, needed);
}

}  // namespace veldora::table
