#include "app/own_square_file.h"

#include <sys/stat.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <set>

#include "app/first_run.h"
#include "base/command_failure.h"
#include "base/error.h"
#include "base/text.h"
#include "geo/locator.h"
#include "schema/data_dir.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/field.h"
#include "table/table_pair.h"
#include "table/file_system.h"
#include "table/table.h"

namespace veldora::app {
namespace {

struct SquaresSite {
  Where where{"SQUARES", 0, {}};
  table::Site site{&where};
};

struct LogSquares {
  std::set<std::string> squares;
  std::uint32_t calls = 0;
};

// The table at path as the engine opens it; an open error is thrown, a
// first byte it does not take is an open error too.
std::unique_ptr<table::Table> open_table(const std::string& path, const table::Site& site,
                                         table::Versions versions = table::Versions::dbase3) {
  table::Table::Opened o = table::Table::open(table::posix_file_system(), path, site, false, versions);
  if (!o.table) throw Error(o.error ? *o.error : table::make_report(site, ErrorClass::open, "open error", path, 0));
  return std::move(o.table);
}

LogSquares squares_of_log(const std::string& path, const table::Site& site) {
  std::unique_ptr<table::Table> t = open_table(path, site);
  schema::check_fields(*t, schema::kCalls, path, site);
  const int loc = t->field("LOC");
  LogSquares out;
  for (std::uint32_t r = 1; r <= t->reccount(); ++r) {
    t->go_to(r);
    if (t->deleted()) continue;
    ++out.calls;
    const std::string square = geo::square_of(table::upper_ascii(t->raw(loc)));
    if (!square.empty()) out.squares.insert(square);
  }
  t->close();
  return out;
}

// The squares the square file at path holds (any table with a text field
// SQR of 4 or more, a dBASE or FoxPro table, whose records hold a square
// or a locator of it, or nothing), or why it is no such file.
struct Held {
  std::set<std::string> squares;
  std::string problem;
};
Held squares_held(const std::string& path, const schema::TableDef& def, const table::Site& site) {
  Held held;
  std::unique_ptr<table::Table> t;
  try {
    t = open_table(path, site, def.versions);
  } catch (const Error& e) {
    const ErrorReport& r = e.report();
    held.problem = r.os_error ? std::strerror(r.os_error) : r.reason.empty() ? "not a dBASE table" : r.reason;
    if (!r.detail.empty()) held.problem += ": " + r.detail;
    return held;
  }
  if (std::string what = schema::wrong_fields(t->fields(), def, schema::square_file_fits); !what.empty()) {
    held.problem = "it has the wrong fields: " + what;
    return held;
  }
  const int sqr = t->field(schema::kSquareField);
  for (std::uint32_t r = 1; r <= t->reccount() && held.problem.empty(); ++r) {
    t->go_to(r);
    const std::string value(trimmed(table::upper_ascii(t->raw(sqr))));
    if (t->deleted() || value.empty()) continue;
    if (!geo::valid_square_form(value.substr(0, schema::kSquareLength)))
      held.problem = "record " + std::to_string(r) + " holds \"" + escaped(value) + "\", which is no square";
    else
      held.squares.insert(value.substr(0, schema::kSquareLength));
  }
  return held;
}

// Writes the square file and its index beside the old ones, then renames
// them over; a crash between the two renames leaves an index that no
// longer fits its table, which is rebuilt when next opened.
void write_square_file(const std::string& dir, const schema::TableDef& def, const std::set<std::string>& squares,
                       const table::Site& site) {
  table::replace_table_pair(table::posix_file_system(), in_dir(dir, def.file), in_dir(dir, def.indexes.front().file),
                            def.fields, def.indexes.front().key,
                            [&](table::TableImage& t) {
                              for (const std::string& s : squares) t.add({s});
                            },
                            site);
}

}  // namespace

void write_own_square_file(const std::string& dir, const std::string& call, bool replace, std::ostream& out) {
  const std::string where = dir.empty() ? "." : dir;
  if (const std::string why = schema::square_file_problem(call); !why.empty())
    throw CommandFailure{"call sign " + escaped(call) + " cannot name a square file: " + why};
  const schema::TableDef def = *schema::square_file(call);
  struct stat st {};
  if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw CommandFailure{escaped(where) + " is not a directory"};

  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, where); !problem.empty()) throw CommandFailure{problem};

  SquaresSite s;
  const std::string path = in_dir(dir, def.file);
  std::size_t kept = 0;
  const bool existed = file_exists(path);
  bool replaced = false;
  const LogSquares log = squares_of_log(in_dir(dir, schema::kCalls.file), s.site);
  // Squares the operator kept in the old file that the log never held
  // (an old paper log, another band) were worked all the same: they stay.
  // A file that cannot be read as a square file is the operator's to
  // look at: it stays as it is unless it is to be replaced.
  std::set<std::string> squares = log.squares;
  if (existed) {
    const Held held = squares_held(path, def, s.site);
    if (!held.problem.empty() && !replace)
      throw CommandFailure{table::resolve(path) + " is not a square file it can read (" + held.problem +
                           "); left as it is: move it away, or give --replace to write it anew"};
    replaced = !held.problem.empty();
    for (const std::string& q : held.squares)
      if (squares.insert(q).second) ++kept;
  }
  write_square_file(dir, def, squares, s.site);
  std::string note = "(" + std::to_string(log.squares.size()) + " squares from " + std::to_string(log.calls) +
                     " calls, with " + def.indexes.front().file;
  if (kept) note += "; " + std::to_string(kept) + " squares of the old file kept that are not in the log";
  if (replaced) note += "; the old file, no square file, replaced";
  tell(out, existed ? "rewritten" : "created", table::resolve(path), note + ")");
}

}  // namespace veldora::app
