// One open table file with its open index files.
//
// The records are read into memory in one go when the table is opened and
// every change is written through at once: an append writes the whole
// record with its fields set (with 0x1A after it) and then the record count
// in the header, a replace of one or several fields writes the changed
// bytes of the record in one piece, a delete mark writes the flag byte. A
// write that fails is taken back, so a failure leaves the table as it was.
// The count is what makes a record part of the table: what a program
// killed inside an append left after the counted records is cut off when
// the table is next opened (and told on standard error), so this engine
// and other readers see the same records. Closing a changed table rewrites
// the header (first byte 3, today's date, count and lengths), ends the
// file with 0x1A, cuts it there and flushes it; an unchanged table is
// never written.
//
// Indexes are held in memory and follow every append, replace of a key
// field and pack. Their files are written whole when built; closing a
// changed table appends to each a block of its changes and the table's
// state (FORMAT.md), and writes it anew when that tail grows past its
// share. A file that does not prove itself the table's (by the table
// file's identity or fingerprint) is rebuilt silently when next opened.
//
// Position: recno() is 1..reccount() on a record, reccount() + 1 at
// end-of-file, where every field reads as its empty value. Records marked
// deleted stay visible to every operation until pack().
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "table/detail/table_state.h"
#include "table/field.h"
#include "table/field_value.h"
#include "table/file_system.h"
#include "table/filter.h"
#include "table/index_definition.h"
#include "table/site.h"

namespace veldora::table {

class Table {
 public:
  struct Opened {
    std::unique_ptr<Table> table;       // null with no error: not a table (first byte)
    std::optional<ErrorReport> error;   // an open error to report
  };
  // Opens the table file `name` (case-insensitive). A file that is not a
  // dBASE III table or is damaged is an open error with os_error 0, the
  // reason "not a dBASE table" or "damaged" and the exact detail; it is
  // never written to, but for the rest of an unfinished append after its
  // counted records, which is cut off and told. A first byte 0 before a
  // sound header (a table stored closed) gives neither table nor error.
  // `with_indexes`: index files will be opened with it (their check is
  // then prepared while the records are read). `versions`: the first bytes
  // taken (dbf_layout.h).
  static Opened open(FileSystem& fs, const std::string& name, const Site& site, bool with_indexes = false,
                     Versions versions = Versions::dbase3);
  // The record count and the fields of a table file from its header
  // alone, with the checks of open(): nullopt with no error for a table
  // stored closed.
  struct Counted {
    std::optional<std::uint32_t> count;
    std::optional<ErrorReport> error;
    std::vector<FieldDef> fields;
  };
  static Counted count_records(FileSystem& fs, const std::string& name, const Site& site,
                               Versions versions = Versions::dbase3);
  // Creates an empty table with these fields (replacing a file of that
  // name) and opens it. Invalid definitions are a data error.
  static std::unique_ptr<Table> create(FileSystem& fs, const std::string& name, const std::vector<FieldDef>& fields,
                                       const Site& site);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Writes what the table owes its files (header, dirty indexes) and
  // releases them; the first failure is thrown after every step was tried.
  void close() { s_->close(); }

  // --- index files
  // Opens an index file (case-insensitive); the first one opened controls
  // the order. A missing file is returned as the open error to report.
  std::optional<ErrorReport> open_index(const IndexFile& spec) { return s_->open_index(spec); }
  // Reads the index files about to be opened (those with a key) side by
  // side, where the file system allows it and the table is big; open_index
  // then takes the ones that fit the table as read, and deals with every
  // other one itself.
  void preload_indexes(const std::vector<IndexFile>& specs) { s_->preload_indexes(specs); }
  // Closes the open indexes, builds `file` on `expr` and makes it the only
  // index; the current record becomes the first in the new order.
  void build_index(std::string_view expr, const std::string& file) { s_->build_index(expr, file); }
  // The same for several index files at once, in one pass over the
  // records; they become the open indexes in this order (the first
  // controls). Each needs its key expression.
  void build_indexes(const std::vector<IndexFile>& files) { s_->build_indexes(files); }
  void reindex() { s_->reindex(); }
  std::size_t index_count() const { return s_->index_count(); }
  const std::string& index_expression(std::size_t i) const { return s_->index_expression(i); }

  // --- structure
  const std::string& name() const { return s_->name(); }  // as the program spelled it
  const std::string& path() const { return s_->path(); }  // as found on disk
  const std::vector<FieldDef>& fields() const { return s_->fields(); }
  // The field of that name (any case), without a report when there is none.
  std::optional<int> find_field(std::string_view name) const { return s_->find_field(name); }
  // The same; a missing field is an undefined identifier.
  int field(std::string_view name) const { return s_->field(name); }

  // --- status
  bool eof() const { return s_->eof(); }
  bool bof() const { return s_->bof(); }
  bool found() const { return s_->found(); }
  bool deleted() const { return s_->deleted(); }
  std::uint32_t recno() const { return s_->recno(); }
  std::uint32_t reccount() const { return s_->reccount(); }

  // --- the current record (empty values at end-of-file)
  std::string_view raw(int field) const { return s_->raw(field); }
  std::string text(std::string_view name) const { return s_->text(name); }
  // The stored text without a copy; valid until the record changes or the
  // position moves (filters and loops that only look).
  std::string_view view(std::string_view name) const { return s_->view(name); }
  double number(std::string_view name) const { return s_->number(name); }
  Date date(std::string_view name) const { return s_->date(name); }
  bool logical(std::string_view name) const { return s_->logical(name); }

  // --- positioning: every movement passes over records the filter refuses
  // and none over records marked deleted
  void go_top() { s_->go_top(); }
  void go_bottom() { s_->go_bottom(); }
  void go_to(std::uint32_t recno) { s_->go_to(recno); }  // regardless of the filter; out of range is end-of-file
  void skip(long n = 1) { s_->skip(n); }
  // By the controlling index: the first key that begins with the value.
  bool seek(std::string_view value) { return s_->seek(value); }
  bool seek(double value) { return s_->seek(value); }
  bool seek(Date value) { return s_->seek(value); }
  std::uint32_t count() { return s_->count(); }  // records passing the filter; ends at end-of-file
  void set_filter(Filter filter) { s_->set_filter(std::move(filter)); }

  // --- changes (a replace does nothing at end-of-file)
  // A new record with these fields set (the others empty), written as one
  // piece: its bytes with 0x1A after them, then the record count.
  void append(std::initializer_list<FieldValue> values) { s_->append(values); }
  void append(const std::vector<FieldValue>& values) { s_->append(values); }
  void append_blank() { s_->append_blank(); }
  // Several fields of the current record in one write (from the first
  // changed byte to the last); a value of the wrong type or too big for
  // its field stops it before anything is written.
  void replace_fields(std::initializer_list<FieldValue> values) { s_->replace_fields(values); }
  void replace_fields(const std::vector<FieldValue>& values) { s_->replace_fields(values); }
  void replace(const FieldValue& value) { s_->replace(value); }
  template <class T>
  void replace(std::string_view name, const T& value) {
    s_->replace(FieldValue(name, value));
  }
  // Appends n whole records at once (record_length() bytes each, the flag
  // byte first, every field in its stored form), in one write; the open
  // indexes follow and the last one becomes the current record. For tables
  // filled in bulk, where a write per field would cost more than the data.
  void append_records(const char* records, std::uint32_t n) { s_->append_records(records, n); }
  std::size_t record_length() const { return s_->record_length(); }
  std::size_t field_offset(int field) const { return s_->field_offset(field); }
  const std::string& blank_record() const { return s_->blank_record(); }
  // Every record as stored, one after the other (reccount() times
  // record_length() bytes, each from its flag byte): for a pass over all
  // of them that reads fields at their offsets, without moving the
  // position. Valid until the table changes or closes.
  std::string_view record_bytes() const { return s_->record_bytes(); }
  // Appends one record per row in one write (and one of the count), with
  // the text fields `names` holding the row's values (padded or cut) and
  // every other field empty; every open index follows. The last record
  // becomes the current one.
  void append_texts(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
    s_->append_texts(names, rows);
  }
  // Holds the table file's exclusive lock over the changes that follow,
  // until release_lock() or close(): a run of appends takes it once, and a
  // reader (shared_reads.h) waits for the run, not for each of its steps.
  // Nothing where files have no locks.
  void hold_lock() { s_->hold_lock(); }
  void release_lock() { s_->release_lock(); }
  void mark_deleted() { s_->mark_deleted(); }
  void pack() { s_->pack(); }
  // Removes the current record, and with it every record marked deleted,
  // as mark_deleted() then pack() would; a failure leaves the file and the
  // table as they were, the record unmarked.
  void delete_and_pack() { s_->delete_and_pack(); }
  // The numbers of the records whose field holds exactly these bytes (the
  // field's width, blanks and all), in record order, deleted ones too: a
  // lookup in a table without index (the further QSOs of a call). The
  // first costs a pass over the records; what it makes is kept with the
  // table, across closing and opening again, and follows appends.
  std::vector<std::uint32_t> records_with(int field, std::string_view value) {
    return s_->records_with(field, value);
  }
  // Writes the records that pass the filter, in the order of the key
  // fields, to a new table with the same fields; this table stays as it is.
  void sort_to(const std::string& target, const std::vector<std::string>& key_fields) {
    s_->sort_to(target, key_fields);
  }
  // Writes the given records (numbers from 1, in that order, any of them
  // again) to a new table with the same fields; this table stays as it is.
  void copy_to(const std::string& target, const std::vector<std::uint32_t>& records) { s_->copy_to(target, records); }

 private:
  // The work areas keep a closed table's state for its next opening.
  friend class WorkAreas;
  explicit Table(std::unique_ptr<detail::TableState> state);
  std::unique_ptr<detail::TableState> s_;
};

}  // namespace veldora::table
