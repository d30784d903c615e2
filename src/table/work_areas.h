// The numbered work areas 1-3 in which the program opens its tables.
//
// Each area holds at most one open Table; one area is current and the
// record operations act on its table. On an area without a table every
// operation does nothing and reads give empty values ("" for text): the
// status reads eof and bof true, so a loop "until eof" ends. Only building
// an index there is an error ("database required").
//
// Error reports name the routine and line that `site` points at; by
// default that is `where` below, which callers set, or which the program
// points at its console's where object. An open error (a
// missing file, a damaged table) goes to `on_open_error` when set: when the
// hook returns, the open is tried again; it ends the loop by throwing.
// Without a hook the report is thrown as Error.
//
// A table closed cleanly is kept with its records and indexes, and opening
// the same file again takes it back without reading, as long as the file
// is proven unchanged (detail/table_cache.h): the program opens and closes
// its tables around every operation, at the cost of a few system calls.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "table/detail/table_cache.h"
#include "table/file_system.h"
#include "table/table.h"
#include "table/work_files.h"

namespace veldora::table {

class WorkAreas {
 public:
  explicit WorkAreas(FileSystem& fs = posix_file_system());
  // Closes every table; a failure then can only go to stderr.
  ~WorkAreas();
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  Where where;
  Site site{&where};
  std::function<void(const ErrorReport&)> on_open_error;

  FileSystem& fs() { return fs_; }
  // A file of the data directory, its name matched without regard to case.
  bool exists(const std::string& name) { return fs_.exists(fs_.resolve(name)); }

  // --- areas
  void select(int area);  // 1-3
  int selected() const { return current_; }
  Table* table() { return areas_[static_cast<std::size_t>(current_)].get(); }
  Table* table(int area);

  // Opens a table (closing what the current area held) with its indexes;
  // the first index controls the order. A first byte other than 3 (or
  // than those of `versions`) leaves the area empty without a report.
  void use(const std::string& file, const std::vector<IndexFile>& indexes = {},
           Versions versions = Versions::dbase3);
  void close();
  void close_all();  // area 1 becomes current
  // Lets go of the records kept of a closed table (the next use reads the
  // file again): for a step that needs the memory more than the table.
  void forget_kept(const std::string& file) { kept_.forget(fs_.resolve(file)); }
  // switch_first_byte (work_files.h) on a file that may be kept closed
  // here: the kept table follows the program's own switch.
  std::optional<ErrorReport> switch_first_byte(const std::string& file, bool in_use,
                                               const std::vector<FieldDef>& needed = {});
  // The record count of a table file read from its header, without
  // opening it in an area (0 when it is not a table); open errors go
  // where use() sends them.
  std::uint32_t record_count(const std::string& file);

  // --- the current area's table
  void append_blank();
  void append(std::initializer_list<FieldValue> values) {
    if (Table* t = table()) t->append(values);
  }
  template <class T>
  void replace(std::string_view field, const T& value) {
    if (Table* t = table()) t->replace(field, value);
  }
  void replace_fields(std::initializer_list<FieldValue> values) {
    if (Table* t = table()) t->replace_fields(values);
  }
  void mark_deleted();
  void pack();
  void delete_and_pack();  // the current record, as one step (Table::delete_and_pack)
  bool seek(std::string_view value);
  bool seek(double value);  // an index on a number
  bool seek(Date value);    // an index on a date
  void skip(long n = 1);
  void go_top();
  void go_bottom();
  void go_to(std::uint32_t recno);
  std::uint32_t count();
  void set_filter(Filter filter);  // an empty function clears it
  void build_index(std::string_view key, const std::string& file);
  void build_indexes(const std::vector<IndexFile>& files);  // in one pass; each names its key
  void reindex();
  void sort_to(const std::string& target, const std::vector<std::string>& key_fields);
  // An empty structure table (FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC)
  // left open in the current area.
  void create_structure(const std::string& file);
  // A new empty table whose fields are the records of the structure table,
  // left open in the current area (the structure table is closed).
  void create_from(const std::string& file, const std::string& structure);

  // --- status and fields
  bool eof();
  bool bof();
  bool found();
  bool deleted();
  std::uint32_t recno();
  std::uint32_t reccount();
  std::string text(std::string_view field);
  double number(std::string_view field);
  Date date(std::string_view field);
  bool logical(std::string_view field);

 private:
  FileSystem& fs_;
  std::array<std::unique_ptr<Table>, 4> areas_;  // [0] unused
  int current_ = 1;

  detail::TableCache kept_;

  std::unique_ptr<Table> open_table(const std::string& file, bool with_indexes = false,
                                    Versions versions = Versions::dbase3);
  // The kept table of the file, when its file is as it was left.
  std::unique_ptr<Table> reopen_kept(const std::string& file);
  void retry_or_throw(const ErrorReport& report);
  void release(std::size_t area);
};

// Appends a record to the structure table of the current area; true.
bool add_field_definition(WorkAreas& areas, const std::string& name, const std::string& type, int length,
                          int decimals);

}  // namespace veldora::table
