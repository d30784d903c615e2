/*
 * Builds the own square file from the call log, for use from the command line. The arguments and
 * environment settle the call sign and directory, then the data directory is locked, and under
 * that lock the log is read, the squares of an existing square file are merged in and the table
 * and index are written as a pair. The table helpers report trouble by throwing Error; the entry
 * function turns that into a single line on err and status 2. Locking has to come before both
 * reads, because the merged set is written over the file it was read from.
 */
#include "app/squares_command.h"

#include <sys/stat.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <set>

#include "app/first_run.h"
#include "base/error.h"
#include "geo/locator.h"
#include "schema/data_dir.h"
#include "schema/tables.h"
#include "table/field.h"
#include "table/table_pair.h"
#include "table/file_system.h"
#include "table/table.h"

namespace veldora::app {
namespace {

// The site is built from the addresses of the two members above it, so they must be declared
// first, and the object has to outlive the table calls that are given its site.
struct SquaresSite {
  std::string proc = "SQUARES";
  int line = 0;
  table::Site site{&proc, &line};
};

// Why a table at path cannot be read, for the one line of the command.
std::string unreadable(const std::string& path, const ErrorReport& r) {
  // An operating system error number gives the system's own words, such as "No such file or
  // directory"; zero means that the file was reached but its contents did not serve.
  return "cannot read " + path + ": " + (r.os_error ? std::strerror(r.os_error) : "not a dBASE table it can use");
}

struct LogSquares {
  std::set<std::string> squares;
  std::uint32_t calls = 0;
};

// Deleted records are passed over before anything is counted, while a live record counts as a call
// even when its locator gives no square. Three live records with JO90AB, JO90 and a blank thus
// give 3 calls and the one square JO90.
LogSquares squares_of_log(const std::string& path, const table::Site& site) {
  table::Table::Opened o = table::Table::open(table::posix_file_system(), path, site);
  if (!o.table) throw Error(o.error ? *o.error : table::make_report(site, ErrorClass::open, "open error", path, 0));
  table::Table& t = *o.table;
  // The field is looked up and its type checked before the first record is read, so a table
  // without a text LOC ends as an open error and not as an empty result.
  const auto loc = t.find_field("LOC");
  if (!loc || t.fields()[static_cast<std::size_t>(*loc)].type != 'C')
    throw Error(table::make_report(site, ErrorClass::open, "open error", path, 0));
  LogSquares out;
  for (std::uint32_t r = 1; r <= t.reccount(); ++r) {
    t.go_to(r);
    if (t.deleted()) continue;
    ++out.calls;
    // Capitals come first, so that jo90 and JO90 end as one entry of the set.
    const std::string square = geo::square_of(table::upper_ascii(t.raw(*loc)));
    if (!square.empty()) out.squares.insert(square);
  }
  t.close();
  return out;
}

// The squares the file at path holds now; nothing when it cannot be read.
std::set<std::string> squares_held(const std::string& path, const table::Site& site) {
  std::set<std::string> held;
  table::Table::Opened o = table::Table::open(table::posix_file_system(), path, site);
  if (!o.table || !schema::square_file_fits(*o.table)) return held;
  const int sqr = o.table->field(schema::kSquareField);
  for (std::uint32_t r = 1; r <= o.table->reccount(); ++r) {
    o.table->go_to(r);
    // A wider field may hold a whole locator; cutting it to the square and raising it to capitals
    // lets it match the squares taken from the log.
    if (!o.table->deleted()) held.insert(table::upper_ascii(o.table->raw(sqr).substr(0, schema::kSquareLength)));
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
                              // The set iterates in ascending order without repeats, and that
                              // alone gives the records their order and uniqueness.
                              for (const std::string& s : squares) t.add({s});
                            },
                            site);
}

int fail(std::ostream& err, const std::string& line) {
  err << "veldora: " << line << "\n";
  return 2;
}

}  // namespace

int run_squares_command(const std::vector<std::string>& args, std::optional<std::string> (*env)(const char*),
                        std::ostream& out, std::ostream& err) {
  std::string dir, call;
  bool dir_given = false;
  // The environment is read before the arguments, so --call overrides it, and the last of several
  // --call options wins. A null env just skips the lookup.
  if (env)
    if (auto v = env("VELDORA_CALL")) call = table::upper_ascii(*v);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--call") {
      if (i + 1 >= args.size()) return fail(err, "option --call needs a value");
      // The increment steps over the value, which would otherwise be taken for the directory on
      // the next round.
      call = table::upper_ascii(args[++i]);
    } else if (a.empty() || a[0] == '-' || dir_given) {
      return fail(err, "usage: veldora squares [DIR] [--call CALL]");
    } else {
      dir = a;
      dir_given = true;
    }
  }
  const std::string where = dir.empty() ? "." : dir;
  if (call.empty()) return fail(err, "squares needs the own call sign: --call CALL or VELDORA_CALL");
  const std::optional<schema::TableDef> def = schema::square_file(call);
  if (!def) return fail(err, "call sign " + call + " cannot name a square file: only letters and digits");
  struct stat st {};
  if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(err, where + " is not a directory");

  // Declared at function level so that it is held until return, over the reading of both files and
  // the replacement.
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, where); !problem.empty()) return fail(err, problem);

  SquaresSite s;
  const std::string log_path = in_dir(dir, schema::kCalls.file);
  const std::string path = in_dir(dir, def->file);
  LogSquares log;
  std::size_t kept = 0;
  // Noted before writing, since afterwards the file is there in either case and "created" could
  // not be told from "rewritten".
  const bool existed = file_exists(path);
  try {
    // The inner handler names the log as the file that could not be read; an Error from the later
    // steps goes to the outer one and is worded as a failed write.
    try {
      log = squares_of_log(log_path, s.site);
    } catch (const Error& e) {
      return fail(err, unreadable(log_path, e.report()));
    }
    // Squares the operator kept in the old file that the log never held
    // (an old paper log, another band) were worked all the same: they stay.
    std::set<std::string> squares = log.squares;
    // Only an insertion that adds something counts as kept. With JO90 and JO91 in the log and JO91
    // and KO00 in the old file, kept is 1 and three squares are written, while the note still
    // gives 2 squares from the log.
    if (existed)
      for (const std::string& q : squares_held(path, s.site))
        if (squares.insert(q).second) ++kept;
    write_square_file(dir, *def, squares, s.site);
  } catch (const Error& e) {
    return fail(err, write_failure(e));
  } catch (const std::bad_alloc&) {
    return fail(err, "out of memory");
  }
  std::string note = "(" + std::to_string(log.squares.size()) + " squares from " + std::to_string(log.calls) +
                     " calls, with " + def->indexes.front().file;
  if (kept) note += "; " + std::to_string(kept) + " squares of the old file kept that are not in the log";
  tell(out, existed ? "rewritten" : "created", table::resolve(path), note + ")");
  return 0;
}

}  // namespace veldora::app
