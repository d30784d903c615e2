// A data directory with a log and a callbook for the callbook's tests.
//
// The callbook is written at rest (0 in its first byte) from rows in the
// order of its definition; the work areas run on a file system that can
// refuse writing to chosen files, as the system does for a read-only file
// (running as root, permissions would not show it), or fail their writes.
#pragma once

#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "log/log_fixture.h"
#include "schema/tables.h"
#include "table/table_fixture.h"
#include "table/work_files.h"

namespace veldora::callbook::testing {

using Rows = std::vector<std::vector<std::string>>;

// Over the real file system: files named in `read_only` open for reading
// only; writes to files named in `failing` fail with ENOSPC, except the
// one byte at offset 0 that puts the file at rest.
class GuardedFileSystem : public table::FileSystem {
 public:
  std::set<std::string> read_only, failing;

  std::unique_ptr<table::File> open(const std::string& path, int& err) override {
    auto f = base_.open(path, err);
    if (!f) return f;
    const std::string name = table::base_of(path);
    return std::make_unique<Guarded>(std::move(f), read_only.count(name) != 0, failing.count(name) != 0);
  }
  std::unique_ptr<table::File> create(const std::string& path, int& err) override { return base_.create(path, err); }
  int rename(const std::string& from, const std::string& to) override { return base_.rename(from, to); }
  int remove(const std::string& path) override { return base_.remove(path); }
  bool exists(const std::string& path) override { return base_.exists(path); }
  int list(const std::string& dir, std::vector<std::string>& names) override { return base_.list(dir, names); }
  int sync_dir(const std::string& dir) override { return base_.sync_dir(dir); }

 private:
  class Guarded : public table::File {
   public:
    Guarded(std::unique_ptr<table::File> f, bool ro, bool failing) : f_(std::move(f)), ro_(ro), failing_(failing) {}
    int size(std::uint64_t& out) override { return f_->size(out); }
    int read_at(std::uint64_t o, char* b, std::size_t n, std::size_t& got) override { return f_->read_at(o, b, n, got); }
    int write_at(std::uint64_t o, const char* d, std::size_t n) override {
      if (ro_) return EBADF;
      if (failing_ && !(o == 0 && n == 1)) return ENOSPC;
      return f_->write_at(o, d, n);
    }
    int truncate(std::uint64_t s) override { return ro_ || failing_ ? ENOSPC : f_->truncate(s); }
    int sync() override { return f_->sync(); }
    bool writable() const override { return !ro_ && f_->writable(); }

   private:
    std::unique_ptr<table::File> f_;
    bool ro_, failing_;
  };
  table::FileSystem& base_ = table::posix_file_system();
};

// CALL, WAE, LOC, LOCNEU, QRV2MS, QRV6.
inline const Rows kBook = {
    {"DL1ABC", "DL", "EK63B", "JO62QM", "Y", ""},  {"DK0AB", "DL", "", "JN58", "", "Y"},
    {"G4XYZ", "G", "", "IO91WM", "Y", "Y"},        {"OE3ABC", "OE", "", "JN88EF", "", ""},
    {"DL9OWN", "DL", "", "JN58TD", "", ""},        {"HB9XX", "HB", "", "JN47AA", "", ""},
    {"DL5QQ", "DL", "", "JN58SC", "", ""},         {"TE'ST", "I", "", "", "", ""},
};

class CallbookDir : public logbook::testing::LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    gdb.site = db.site;
    write_log(logbook::testing::kSixCalls);
    db.use(schema::kCalls.file);
    db.build_index(schema::kCallIndex.key, schema::kCallIndex.file);
    db.close_all();
  }
  void write_callbook(const Rows& rows, bool at_rest = true) {
    table::testing::make_table(db, schema::kCallbook.file, schema::kCallbook.fields, rows);
    if (at_rest) table::mark_at_rest(schema::kCallbook.file);
  }
  // CALL.VHF and LOC.VHF over the callbook, which is left as it was.
  void index_callbook() {
    const bool rest = first(schema::kCallbook.file) == 0;
    table::mark_in_use(schema::kCallbook.file);
    table::WorkAreas w;
    w.use(schema::kCallbook.file);
    for (const auto& ix : schema::kCallbook.indexes) w.build_index(ix.key, ix.file);
    w.close_all();
    if (rest) table::mark_at_rest(schema::kCallbook.file);
  }
  // An exchange file as operators make it: a copy of an empty callbook, at rest.
  void write_exchange() {
    table::testing::make_table(db, schema::kCallbookApp.file, schema::kCallbookApp.fields, {});
    table::mark_at_rest(schema::kCallbookApp.file);
  }
  int first(const std::string& file) {
    auto b = table::first_byte(file);
    return b ? *b : -1;
  }
  // The named fields of every record of a table at rest or not, in record
  // order, trimmed; the file itself is not touched.
  Rows rows_of(const std::string& file, const std::vector<std::string>& fields) {
    std::string bytes = table::testing::slurp(file);
    bytes[0] = 3;
    table::testing::spit("COPY.TMP", bytes);
    table::WorkAreas reader;
    reader.use("COPY.TMP");
    Rows out;
    for (reader.go_to(1); !reader.eof(); reader.skip(1)) {
      std::vector<std::string> row;
      for (const auto& f : fields) row.push_back(table::testing::trimmed(reader.text(f)));
      out.push_back(row);
    }
    reader.close_all();
    std::remove("COPY.TMP");
    return out;
  }
  // A field of the callbook over its records in the order of one of its
  // indexes, read through the engine between DATON and DATOFF.
  std::vector<std::string> in_order(const table::IndexFile& ix, const std::string& field) {
    table::mark_in_use(schema::kCallbook.file);
    table::WorkAreas reader;
    reader.use(schema::kCallbook.file, {ix});
    auto out = table::testing::column(reader, field);
    reader.close_all();
    table::mark_at_rest(schema::kCallbook.file);
    return out;
  }

  GuardedFileSystem guarded;
  table::WorkAreas gdb{guarded};
  state::Context gcx = state::make_context(session, h.con, &gdb);
};

}  // namespace veldora::callbook::testing
