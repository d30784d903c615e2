#include "callbook/file_import.h"


#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "base/command_failure.h"
#include "base/cp437.h"
#include "base/error.h"
#include "callbook/callbook_directory.h"
#include "callbook/callbook_import.h"
#include "callbook/callbook_menu.h"
#include "callbook/callbook_record.h"
#include "log/import/log_tables.h"
#include "schema/tables.h"
#include "table/at_rest.h"
#include "table/work_areas.h"

namespace veldora::callbook {

namespace {

// One line naming the file and the reason.
std::string reason(const ErrorReport& r) {
  const std::string name = r.name.empty() ? schema::kCallbook.file : r.name;
  const std::string why = reason_of(r);
  if (r.cls == ErrorClass::open) return "cannot open " + name + ": " + why;
  if (r.text == "write error") return "cannot write " + name + ": " + why;
  return name + ": " + r.text + (r.os_error ? std::string(" (") + why + ")" : std::string());
}

// A bar of 40 cells redrawn on one line while the merge runs.
class Progress {
 public:
  Progress(std::ostream& err, bool on, std::size_t total) : err_(err), on_(on && total > 0), total_(total) {}
  void at(std::size_t done) {
    if (!on_) return;
    const int pct = static_cast<int>(done * 100 / total_);
    if (pct == shown_) return;
    shown_ = pct;
    const int cells = pct * 40 / 100;
    err_ << "\r[" << std::string(static_cast<std::size_t>(cells), '#')
         << std::string(static_cast<std::size_t>(40 - cells), ' ') << "] " << pct << "%" << std::flush;
  }
  void done() {
    if (on_ && shown_ >= 0) err_ << "\r" << std::string(50, ' ') << "\r" << std::flush;
  }

 private:
  std::ostream& err_;
  bool on_;
  std::size_t total_;
  int shown_ = -1;
};

}  // namespace

int import_callbook_file(const std::string& file, const std::string& dir, bool replace, std::ostream& out,
                         std::ostream& err, bool tty, table::FileSystem& fs) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CommandFailure{"cannot read " + file + ": " + std::strerror(errno)};
  // Read in pieces into one string: a file given as a pipe has no size.
  std::string bytes;
  if (in.seekg(0, std::ios::end); in && in.tellg() > 0) bytes.reserve(static_cast<std::size_t>(in.tellg()));
  in.clear();
  in.seekg(0);
  for (char piece[1 << 16]; in.read(piece, sizeof piece) || in.gcount() > 0;)
    bytes.append(piece, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw CommandFailure{"cannot read " + file + ": " + std::strerror(errno)};

  std::vector<PackedOffer> offers;
  std::vector<Rejection> rejected;
  const Format format = guess_format(file, bytes);
  if (std::string why = read_offers(bytes, format, offers, rejected); !why.empty())
    throw CommandFailure{file + ": " + why};
  std::string().swap(bytes);  // the offers hold what the merge needs

  // The callbook's files lie in the data directory given.
  CallbookDirectory directory(dir, fs);
  table::WorkAreas db(directory.files());
  const std::string& book_file = schema::kCallbook.file;

  MergeCounts counts;
  std::string failure;
  try {
    // The WAE code of a station list's calls is the prefix table's, cut to
    // the callbook's 3 positions as the entry screen takes it.
    if (format == Format::call3) {
      const prefix::PrefixLookup prefixes = logbook::read_prefix_lookup(db, "");
      for (PackedOffer& o : offers) o.set(1, prefixes.country(o.call()).substr(0, field_width("WAE")));
    }
    table::AtRestUse use(db, book_file, schema::kCallbook.fields);
    if (const auto missing = missing_indexes(db); !missing.empty()) {
      db.use(book_file);
      if (db.table()) db.build_indexes(missing);
    }
    db.use(book_file, schema::kCallbook.indexes);
    if (table::Table* book = db.table()) {
      std::uint32_t n = 0;
      std::string records;
      {
        Merge merge(*book, replace, offers);
        Progress bar(err, tty, offers.size());
        for (std::size_t i = 0; i < offers.size(); ++i) {
          merge.take(i);
          bar.at(i + 1);
        }
        records = merge.new_records(n);
        bar.done();
        counts = merge.counts();
      }
      std::vector<PackedOffer>().swap(offers);
      if (n > 0 && std::uint64_t{n} * 4 >= book->reccount()) {
        // Many new calls: the indexes are built anew over all records in
        // one pass, cheaper than following each append.
        db.use(book_file);
        if ((book = db.table())) {
          book->append_records(records.data(), n);
          db.build_indexes(schema::kCallbook.indexes);
        } else {
          failure = book_file + ": not a table";
        }
      } else if (n > 0) {
        book->append_records(records.data(), n);
      }
    } else {
      failure = book_file + ": not a table";
    }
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
  if (!failure.empty()) throw CommandFailure{failure};
  for (const auto& r : rejected) err << file << ":" << r.line << ": " << r.reason << "\n";
  out << book_file << ": " << counts.added << " added, " << counts.completed << " completed, " << counts.unchanged
      << " unchanged, " << rejected.size() << " rejected\n";
  return rejected.empty() ? 0 : 1;
}

}  // namespace veldora::callbook
