/*
 * Brings a data directory to the state in which the program can log, and reports on each file it
 * looked at. init_data_dir runs the steps in a fixed order: make the directory, see what is
 * missing, take the lock, test write access, create the empty tables, then let
 * install_prefix_table see to the prefix table and its index. The index comes last because it is
 * either copied from the same source as the table or built by reading it. Lower helpers raise an
 * Error when reading or writing fails, and init_data_dir turns the first one into a line on err
 * and status 2.
 */
#include "app/first_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>

#include "base/cp437.h"
#include "base/error.h"
#include "schema/data_dir.h"
#include "schema/supplied_table.h"
#include "schema/tables.h"
#include "table/file_replacement.h"
#include "table/file_system.h"
#include "table/table.h"
#include "table/work_files.h"

namespace veldora::app {
namespace {

const std::string& kPrefixTable = schema::kPrefix.file;
const std::string& kPrefixIndex = schema::kPrefixIndex.file;

// site points at where inside the same object, so where is declared first and the InitSite must
// outlive the call that uses it. A copy would still point at the original's where.
struct InitSite {
  Where where{"INIT", 0, {}};
  table::Site site{&where};
};

void create_empty(const std::string& path, const std::vector<table::FieldDef>& fields) {
  InitSite s;
  table::Table::create(table::posix_file_system(), path, fields, s.site)->close();
}

// The target appears whole or not at all.
void copy_file(const std::string& from, const std::string& to) {
  InitSite s;
  table::FileSystem& fs = table::posix_file_system();
  // The whole file in one read.
  int err = 0;
  std::string bytes;
  // When opening fails the block is skipped with err set, so the one raise below reports a failed
  // open, size or read alike. Leaving the block also lets go of the input before the output is
  // opened.
  if (auto in = fs.open(from, err)) {
    std::uint64_t size = 0;
    if (!(err = in->size(size))) {
      bytes.resize(static_cast<std::size_t>(size));
      std::size_t got = 0;
      err = in->read_at(0, bytes.data(), bytes.size(), got);
      // The first resize filled the buffer with zeros; trimming to got keeps an unread tail of
      // them out of the copy.
      bytes.resize(got);
    }
  }
  if (err) table::raise(s.site, ErrorClass::data, "read error", from, err);
  table::FileReplacement out(fs, to);
  // Each step runs only while err is 0, so commit, which makes the target appear, is not reached
  // after a failed write.
  err = out.open();
  if (!err) err = out.write(bytes.data(), bytes.size());
  if (!err) err = out.commit();
  if (err) table::raise(s.site, ErrorClass::data, "write error", to, err);
}

// "" when built; else why the table there cannot take it, which is the
// operator's to mend.
std::string build_prefix_index(const std::string& table_path, const std::string& index_path) {
  InitSite s;
  table::FileSystem& fs = table::posix_file_system();
  table::Table::Opened o = table::Table::open(fs, table_path, s.site);
  if (!o.table) return fs.resolve(table_path) + " is not a readable table";
  // The fields are tested before the index key is applied, so an unsuitable table gives a message
  // for the operator instead of a failed build.
  if (const std::string what = schema::missing_field(*o.table, schema::kPrefix); !what.empty())
    return fs.resolve(table_path) + " has the wrong fields for a prefix table: " + what;
  o.table->build_index(schema::kPrefixIndex.key, index_path);
  o.table->close();
  return {};
}

// Joins with a comma between entries only: "/a" and "/b" give "/a, /b", and an empty list gives
// "".
std::string places_text(const std::vector<std::string>& places) {
  std::string s;
  for (const auto& p : places) s += (s.empty() ? "" : ", ") + p;
  return s;
}

// On Linux /proc/self/exe links to the running binary, so the answer does not depend on the
// current directory or on how the program was called. Where the link cannot be read the result is
// "", and shipped_table_places then leaves out the places beside the binary.
std::string exe_dir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.parent_path().string();
}

}  // namespace

// The width 11 is that of "not created", the longest outcome used here, so names start in the same
// column. setw holds for one item only, but left stays set on the stream.
void tell(std::ostream& out, const std::string& outcome, const std::string& name, const std::string& note) {
  out << std::left << std::setw(11) << outcome << ' ' << name << (note.empty() ? "" : " ") << note << '\n';
}

void store_at_rest(const std::string& path) {
  if (!table::mark_at_rest(path)) {
    InitSite s;
    table::raise(s.site, ErrorClass::data, "write error", path, errno);
  }
}

std::string make_data_dir(const std::string& dir) {
  const std::string d = dir.empty() ? "." : dir;
  std::error_code ec;
  // Tested first so that a plain file in the way is named as such, rather than by the system's
  // text for a failed creation.
  if (std::filesystem::exists(d, ec) && !std::filesystem::is_directory(d, ec))
    return "data directory " + d + " is not a directory";
  // Makes missing parents too and is no error for a directory already there. It sets ec afresh, so
  // nothing left over from the tests above is reported.
  std::filesystem::create_directories(d, ec);
  if (ec) return "cannot create data directory " + d + ": " + ec.message();
  return {};
}

// The order of the pushes is the order of the search, and places are listed without testing that
// they exist; find_shipped_table does that.
std::vector<std::string> shipped_table_places() {
  std::vector<std::string> places;
  if (const char* env = std::getenv("VELDORA_DATA"); env && *env) places.emplace_back(env);
  if (std::string exe = exe_dir(); !exe.empty()) {
    places.push_back(exe + "/data");
    // An installed binary: PREFIX/bin/veldora finds PREFIX/share/veldora.
    places.push_back((std::filesystem::path(exe) / "../share/veldora").lexically_normal().string());
  }
#ifdef VELDORA_DATA_DIR
  places.emplace_back(VELDORA_DATA_DIR);
#endif
  places.emplace_back("/usr/share/veldora");
  return places;
}

std::string find_shipped_table(const std::vector<std::string>& places) {
  for (const auto& p : places)
    if (!p.empty() && file_exists(in_dir(p, kPrefixTable))) return p;
  return {};
}

// Handles the table first, then the index, since the second half depends on what the first did:
// copied and source tell whether the table came from a shipped place in this run.
void install_prefix_table(const std::string& dir, const std::vector<std::string>& places, std::ostream& out) {
  const std::string table_path = in_dir(dir, kPrefixTable), index_path = in_dir(dir, kPrefixIndex);
  table::FileSystem& fs = table::posix_file_system();
  bool copied = false;
  std::string source;
  if (file_exists(table_path)) {
    tell(out, "left alone", table_path, "(already there)");
  } else if (source = find_shipped_table(places); source.empty()) {
    tell(out, "not created", table_path,
        "(no shipped prefix table in " + places_text(places) +
            "; make one with: veldora prefixes CTY.DAT " + (dir.empty() ? "." : dir) + ")");
  } else {
    copy_file(fs.resolve(in_dir(source, kPrefixTable)), table_path);
    copied = true;
    tell(out, "created", table_path, "(copied from " + source + ")");
  }

  if (file_exists(index_path)) {
    tell(out, "left alone", index_path, "(already there)");
  } else if (!file_exists(table_path)) {
    // Reached when no table was there and none could be copied, so there is nothing to index.
    tell(out, "not created", index_path, "(no prefix table)");
  } else if (copied && file_exists(in_dir(source, kPrefixIndex))) {
    copy_file(fs.resolve(in_dir(source, kPrefixIndex)), index_path);
    tell(out, "created", index_path, "(copied from " + source + ")");
  } else if (std::string problem = build_prefix_index(table_path, index_path); problem.empty()) {
    tell(out, "created", index_path, "(built on " + std::string(kPrefixTable) + ")");
  } else {
    tell(out, "not created", index_path, "(" + problem + ")");
  }
}

int init_data_dir(const std::string& dir, const std::vector<std::string>& places, std::ostream& out,
                  std::ostream& err) {
  if (std::string problem = make_data_dir(dir); !problem.empty()) {
    err << "veldora: " << problem << "\n";
    return 2;
  }
  struct Empty {
    const schema::TableDef& def;
    bool at_rest;  // stored with 0 in its first byte
  } tables[] = {{schema::kCalls, false}, {schema::kQso, false}, {schema::kCallbook, true}};

  // missing decides whether write access is demanded below: a directory that has all five files
  // passes that test even when it is read-only.
  bool missing = !file_exists(in_dir(dir, kPrefixTable)) || !file_exists(in_dir(dir, kPrefixIndex));
  for (const auto& t : tables) missing = missing || !file_exists(in_dir(dir, t.def.file));
  const std::string shown = dir.empty() ? "." : dir;
  // A running program must not see its tables appear under it, nor be
  // told its directory is a new installation's: init waits for none.
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, shown); !problem.empty()) {
    err << "veldora: " << problem << "\n";
    return 2;
  }
  // Creating a file needs both write and search permission on the directory. Testing here gives
  // one clear line before any table is begun.
  if (missing && ::access(shown.c_str(), W_OK | X_OK) != 0) {
    err << "veldora: cannot write in data directory " << shown << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  // The first Error ends the run. Files finished before it stay, and a later run reports them as
  // left alone and goes on with the rest.
  try {
    for (const auto& t : tables) {
      const std::string path = in_dir(dir, t.def.file);
      if (file_exists(path)) {
        tell(out, "left alone", path, "(already there)");
        continue;
      }
      create_empty(path, t.def.fields);
      // Comes after create_empty has closed the table, because the mark is put into the finished
      // file by its path.
      if (t.at_rest) store_at_rest(path);
      tell(out, "created", path, "(empty)");
    }
    install_prefix_table(dir, places, out);
  } catch (const Error& e) {
    err << "veldora: " << failure_line(e.report()) << "\n";
    return 2;
  }
  return 0;
}

}  // namespace veldora::app
