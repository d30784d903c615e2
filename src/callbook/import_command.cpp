/*
 * Merges a file of offered callbook rows into the callbook table of a data directory, for the
 * words after `veldora callbook`. The command line is parsed first, then the file is read whole
 * and split into offers and rejected rows before the directory is locked or a table opened. The
 * merge then takes the offers one by one in file order. A failure before the table is in use
 * returns at once; a table error after that is kept as text, so that the closing steps run before
 * it is reported.
 */
#include "callbook/import_command.h"


#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/cp437.h"
#include "base/error.h"
#include "callbook/callbook_import.h"
#include "callbook/callbook_menu.h"
#include "schema/data_dir.h"
#include "schema/data_dir_file_system.h"
#include "schema/tables.h"
#include "table/at_rest.h"
#include "table/dir_lock.h"
#include "table/work_areas.h"

namespace veldora::callbook {

namespace {

const char* const kUsage = "usage: veldora callbook import FILE [DIR] [--replace]";

// Returns the status 2 itself, so a caller can write the line and leave in one statement; status 1
// is kept for refused rows.
int fail(std::ostream& err, const std::string& line) {
  err << "veldora: callbook import: " << line << "\n";
  return 2;
}

// One line naming the file and the reason.
std::string reason(const ErrorReport& r) {
  // A report that names no file is put down to the callbook table.
  const std::string name = r.name.empty() ? schema::kCallbook.file : r.name;
  const std::string why = reason_of(r);
  if (r.cls == ErrorClass::open) return "cannot open " + name + ": " + why;
  if (r.text == "write error") return "cannot write " + name + ": " + why;
  return name + ": " + r.text + (r.os_error ? std::string(" (") + why + ")" : std::string());
}

// A bar of 40 cells redrawn on one line while the merge runs.
class Progress {
 public:
  // A total of 0 turns the bar off, which also keeps at() from dividing by zero.
  Progress(std::ostream& err, bool on, std::size_t total) : err_(err), on_(on && total > 0), total_(total) {}
  void at(std::size_t done) {
    if (!on_) return;
    // Whole percents only, redrawn when the number changes: offer 1 of 3 gives 33%, which is 33 *
    // 40 / 100 = 13 cells and 27 blanks.
    const int pct = static_cast<int>(done * 100 / total_);
    if (pct == shown_) return;
    shown_ = pct;
    const int cells = pct * 40 / 100;
    err_ << "\r[" << std::string(static_cast<std::size_t>(cells), '#')
         << std::string(static_cast<std::size_t>(40 - cells), ' ') << "] " << pct << "%" << std::flush;
  }
  void done() {
    // 50 blanks cover the widest bar, which is 47 characters: two brackets, 40 cells, a blank and
    // "100%".
    if (on_ && shown_ >= 0) err_ << "\r" << std::string(50, ' ') << "\r" << std::flush;
  }

 private:
  std::ostream& err_;
  bool on_;
  std::size_t total_;
  // -1 means nothing drawn yet, so that 0% still counts as a change and done() has nothing to
  // wipe.
  int shown_ = -1;
};

struct Args {
  std::string file, dir = ".";
  bool replace = false;
};

// False asks the caller for the usage line, and a may then be partly filled. A lone "-" counts as
// a plain word, not as an option.
bool parse(const std::vector<std::string>& args, Args& a) {
  if (args.empty() || args[0] != "import") return false;
  std::vector<std::string> plain;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--replace") a.replace = true;
    else if (args[i].size() > 1 && args[i][0] == '-') return false;
    else plain.push_back(args[i]);
  }
  if (plain.empty() || plain.size() > 2) return false;
  a.file = plain[0];
  if (plain.size() == 2) a.dir = plain[1];
  return true;
}

int import(const Args& a, std::ostream& out, std::ostream& err, bool tty, table::FileSystem& fs) {
  std::ifstream in(a.file, std::ios::binary);
  if (!in) return fail(err, "cannot read " + a.file + ": " + std::strerror(errno));
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  if (in.bad()) return fail(err, "cannot read " + a.file + ": " + std::strerror(errno));

  std::vector<Offer> offers;
  std::vector<Rejection> rejected;
  const Format format = guess_format(a.file, bytes);
  // The string returned refuses the file as a whole; single bad rows are gathered in rejected and
  // do not stop the import.
  if (std::string why = read_offers(bytes, format, offers, rejected); !why.empty())
    return fail(err, a.file + ": " + why);

  // The callbook's files lie in the data directory given.
  std::string dir = ".";
  if (a.dir != ".")
    if (int e = schema::whole_data_dir(a.dir, dir)) return fail(err, "cannot use data directory " + a.dir + ": " + std::strerror(e));
  // Declared ahead of files and db, so it is destroyed after them and still held while the work
  // areas go.
  table::DirLock lock;
  if (std::string why = schema::lock_data_dir(lock, dir, "."); !why.empty()) return fail(err, why);
  schema::DataDirFileSystem files(fs, dir);
  table::WorkAreas db(dir == "." ? fs : files);
  const std::string& book_file = schema::kCallbook.file;
  if (!db.exists(book_file)) return fail(err, "no " + book_file + " in " + a.dir + " (veldora init makes an empty one)");

  MergeCounts counts;
  std::string failure;
  try {
    table::AtRestUse use(db, book_file, schema::kCallbook.fields);
    // Missing indexes are built with the table opened without any, because the use below names
    // them all.
    if (const auto missing = missing_indexes(db); !missing.empty()) {
      db.use(book_file);
      if (db.table()) db.build_indexes(missing);
    }
    db.use(book_file, schema::kCallbook.indexes);
    if (table::Table* book = db.table()) {
      Merge merge(*book, a.replace);
      Progress bar(err, tty, offers.size());
      for (std::size_t i = 0; i < offers.size(); ++i) {
        merge.take(offers[i]);
        bar.at(i + 1);
      }
      // Comes after the last take() and before the counts are read.
      merge.finish();
      bar.done();
      counts = merge.counts();
    } else {
      failure = book_file + ": not a table";
    }
    // Ended inside the try, so that an error here becomes the failure reported.
    use.end();
  } catch (const Error& e) {
    failure = reason(e.report());
  }
  // A failing disk may also have refused the byte that ends the use: it is
  // written once more, so that the callbook is at rest on every way out.
  try {
    db.close_all();
  } catch (const Error&) {
    // The failure reported is the first one.
  }
  rest_if_in_use(db, book_file, schema::kCallbook.fields);
  // After a failure neither the rejected rows nor the summary are printed.
  if (!failure.empty()) return fail(err, failure);
  for (const auto& r : rejected) err << a.file << ":" << r.line << ": " << r.reason << "\n";
  out << book_file << ": " << counts.added << " added, " << counts.completed << " completed, " << counts.unchanged
      << " unchanged, " << rejected.size() << " rejected\n";
  return rejected.empty() ? 0 : 1;
}

}  // namespace

int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal, table::FileSystem& fs) {
  Args a;
  if (!parse(args, a)) return fail(err, kUsage);
  return import(a, out, err, err_is_terminal, fs);
}

int run_callbook_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool err_is_terminal) {
  return run_callbook_command(args, out, err, err_is_terminal, table::posix_file_system());
}

}  // namespace veldora::callbook
