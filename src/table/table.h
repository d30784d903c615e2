// One open table file with its open index files.
//
// The records are read into memory in one go when the table is opened and
// every change is written through at once: an append writes the whole
// record with its fields set (with 0x1A after it) and then the record count
// in the header, a replace of one or several fields writes the changed
// bytes of the record in one piece, a delete mark writes the flag byte. So
// the file on disk always holds every change that has returned, and a
// program killed at any moment leaves a file this engine and other readers
// open (at worst with data beyond the header's record count, which is
// ignored). Closing a changed table rewrites the header (first byte 3,
// today's date, count and lengths), ends the file with 0x1A, cuts it there
// and flushes it; an unchanged table is never written.
//
// Indexes are held in memory, follow every append, replace of a key field
// and pack, and are written to their files (whole, by rename) when the
// table is closed or an index is built. An index file carries a
// fingerprint of the table's bytes: when it matches, the file's entries
// are taken as they are; a file left stale by a crash or by another
// program is rebuilt silently when next opened.
//
// Position: recno() is 1..reccount() on a record, reccount() + 1 at
// end-of-file, where every field reads as its empty value. Records marked
// deleted stay visible to every operation until pack().
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "table/dbf_layout.h"
#include "table/file_system.h"
#include "table/hash.h"
#include "table/index.h"
#include "table/key.h"
#include "table/record_buffer.h"
#include "table/site.h"

namespace veldora::table {

class Table;
using Filter = std::function<bool(const Table&)>;

// A value for one field by name, for setting several fields of a record at
// once: text for C fields, a number for N, a date for D, a logical for L.
// Text is held as a view: it must outlive the call it is passed to.
struct FieldValue {
  FieldValue(std::string_view f, std::string_view v) : field(f), value(v) {}
  FieldValue(std::string_view f, const char* v) : field(f), value(std::string_view(v)) {}
  FieldValue(std::string_view f, const std::string& v) : field(f), value(std::string_view(v)) {}
  FieldValue(std::string_view f, Date v) : field(f), value(v) {}
  FieldValue(std::string_view f, bool v) : field(f), value(v) {}
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  FieldValue(std::string_view f, T v) : field(f), value(static_cast<double>(v)) {}
  char type() const { return "CNDL"[value.index()]; }

  std::string_view field;
  std::variant<std::string_view, double, Date, bool> value;
};

// An index file named when a table is opened, with the key expression it
// must have when the caller knows it: a file that cannot be read is then
// rebuilt on that key instead of being reported as corrupted.
struct IndexFile {
  IndexFile(const char* f) : file(f) {}
  IndexFile(std::string f) : file(std::move(f)) {}
  IndexFile(std::string f, std::string k) : file(std::move(f)), key(std::move(k)) {}
  std::string file;
  std::string key;
};

class Table {
 public:
  struct Opened {
    std::unique_ptr<Table> table;       // null with no error: not a table (first byte)
    std::optional<ErrorReport> error;   // an open error to report
  };
  // Opens the table file `name` (case-insensitive). A file that is not a
  // dBASE III table or is damaged is an open error with os_error 0, the
  // reason "not a dBASE table" or "damaged" and the exact detail; it is
  // never written to. A first byte 0 before a sound header (a table stored
  // closed) gives neither table nor error. `with_indexes`: index files
  // will be opened with it (their check is then prepared while the records
  // are read). `versions`: the first bytes taken (dbf_layout.h).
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
  void close();

  // --- index files
  // Opens an index file (case-insensitive); the first one opened controls
  // the order. A missing file is returned as the open error to report.
  std::optional<ErrorReport> open_index(const IndexFile& spec);
  // Reads the index files about to be opened (those with a key) side by
  // side, where the file system allows it and the table is big; open_index
  // then takes the ones that fit the table as read, and deals with every
  // other one itself.
  void preload_indexes(const std::vector<IndexFile>& specs);
  // Closes the open indexes, builds `file` on `expr` and makes it the only
  // index; the current record becomes the first in the new order.
  void build_index(std::string_view expr, const std::string& file);
  // The same for several index files at once, in one pass over the
  // records; they become the open indexes in this order (the first
  // controls). Each needs its key expression.
  void build_indexes(const std::vector<IndexFile>& files);
  void reindex();
  std::size_t index_count() const { return indexes_.size(); }
  const std::string& index_expression(std::size_t i) const { return indexes_[i]->key.expression(); }

  // --- structure
  const std::string& name() const { return name_; }  // as the program spelled it
  const std::string& path() const { return path_; }  // as found on disk
  const std::vector<FieldDef>& fields() const { return layout_.fields; }
  std::optional<int> find_field(std::string_view name) const {
    // Inline so that with a literal name the slot and the letters fold into
    // constants: a lookup per field read costs next to nothing.
    if (!name.empty() && name.size() <= 10 && name.front() != ' ' && name.back() != ' ') {
      const int slot = name_slots_[name_slot(name)];
      if (slot >= 0 && is_field(static_cast<std::size_t>(slot), name)) return slot;
      if (slot == -1) return std::nullopt;
    }
    return find_field_slowly(name);
  }
  int field(std::string_view name) const {
    if (auto i = find_field(name)) return *i;
    undefined(name);
  }

  // --- status
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  bool deleted() const { return record()[0] == '*'; }
  std::uint32_t recno() const { return recno_; }
  std::uint32_t reccount() const { return layout_.count; }
  bool changed() const { return changed_; }

  // --- the current record (empty values at end-of-file)
  std::string_view raw(int field) const {
    const FieldInfo& f = info_[static_cast<std::size_t>(field)];
    return {record() + f.offset, f.len};
  }
  std::string text(std::string_view name) const { return std::string(raw(field(name))); }
  // The stored text without a copy; valid until the record changes or the
  // position moves (filters and loops that only look).
  std::string_view view(std::string_view name) const { return raw(field(name)); }
  double number(std::string_view name) const;
  Date date(std::string_view name) const;
  bool logical(std::string_view name) const;

  // --- positioning: every movement passes over records the filter refuses
  // and none over records marked deleted
  void go_top();
  void go_bottom();
  void go_to(std::uint32_t recno);  // regardless of the filter; out of range is end-of-file
  void skip(long n = 1);
  // By the controlling index: the first key that begins with the value.
  bool seek(std::string_view value);
  bool seek(double value);
  bool seek(Date value);
  std::uint32_t count();  // records passing the filter; ends at end-of-file
  void set_filter(Filter filter) { filter_ = std::move(filter); }
  bool filtered() const { return static_cast<bool>(filter_); }

  // --- changes (a replace does nothing at end-of-file)
  // A new record with these fields set (the others empty), written as one
  // piece: its bytes with 0x1A after them, then the record count.
  void append(std::initializer_list<FieldValue> values) { append(values.begin(), values.size()); }
  void append(const std::vector<FieldValue>& values) { append(values.data(), values.size()); }
  void append_blank();
  // Several fields of the current record in one write (from the first
  // changed byte to the last); a value of the wrong type or too big for
  // its field stops it before anything is written.
  void replace_fields(std::initializer_list<FieldValue> values) { replace_fields(values.begin(), values.size()); }
  void replace_fields(const std::vector<FieldValue>& values) { replace_fields(values.data(), values.size()); }
  void replace(const FieldValue& value) { replace_fields(&value, 1); }
  // Appends n whole records at once (record_length() bytes each, the flag
  // byte first, every field in its stored form), in one write; the open
  // indexes follow and the last one becomes the current record. For tables
  // filled in bulk, where a write per field would cost more than the data.
  void append_records(const char* records, std::uint32_t n);
  std::size_t record_length() const { return layout_.record_len; }
  std::size_t field_offset(int field) const { return layout_.offsets[static_cast<std::size_t>(field)]; }
  const std::string& blank_record() const { return blank_; }
  template <class T>
  void replace(std::string_view name, const T& value) {
    replace(FieldValue(name, value));
  }
  // Appends one record per row in one write (and one of the count), with
  // the text fields `names` holding the row's values (padded or cut) and
  // every other field empty; every open index follows. The last record
  // becomes the current one.
  void append_texts(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows);
  void mark_deleted();
  void pack();
  // Removes the current record, and with it every record marked deleted,
  // as mark_deleted() then pack() would; a failure leaves the file and the
  // table as they were, the record unmarked.
  void delete_and_pack();
  // Writes the records that pass the filter, in the order of the key
  // fields, to a new table with the same fields; this table stays as it is.
  void sort_to(const std::string& target, const std::vector<std::string>& key_fields);

 private:
  struct OpenIndex {
    std::string file, path;
    Key key;
    Index index;
    bool dirty = false;         // the file does not hold these entries
    bool stale_only = false;    // dirty only because the file was rebuilt, not changed
    bool print_stale = false;   // it does, but with another table fingerprint
    std::optional<std::uint64_t> key_hash;  // of the table's keys, when known without encoding them
    std::vector<char> old_key;  // scratch for replace
  };

  Table(FileSystem& fs, const Site& site) : fs_(fs), site_(&site) {}

  FileSystem& fs_;
  const Site* site_;
  std::unique_ptr<File> file_;
  std::string name_, path_;
  std::string header_;  // the header bytes as on disk
  Layout layout_;
  RecordBuffer records_;  // reccount() records, room for more
  std::string blank_;             // the empty record, read at end-of-file
  // Finding a field by name: a slot per (length, first and last letter)
  // names the one candidate field, which is then compared; -1 no field,
  // -2 several (then every field is compared).
  std::array<std::int8_t, 256> name_slots_;
  static std::size_t name_slot(std::string_view name) {
    return (name.size() * 31 + (static_cast<unsigned char>(name.front()) | 0x20u) * 7 +
            (static_cast<unsigned char>(name.back()) | 0x20u)) & 0xFF;
  }
  // Per field, side by side, what a read by name needs: the name in
  // capitals, NUL padded and held as two words (comparing a name is two
  // word compares, and a literal name folds into constants), and where the
  // field lies in the record.
  struct PackedName {
    std::uint64_t a = 0, b = 0;
    friend bool operator==(const PackedName&, const PackedName&) = default;
  };
  struct FieldInfo {
    PackedName name;
    std::uint32_t offset, len;
  };
  std::vector<FieldInfo> info_;
  static PackedName pack(std::string_view name) {
    PackedName p;
    for (std::size_t i = 0; i < name.size() && i < 16; ++i) {
      const std::uint64_t c = static_cast<unsigned char>(upper_ascii(name[i]));
      if (i < 8)
        p.a |= c << (8 * i);
      else
        p.b |= c << (8 * (i - 8));
    }
    return p;
  }
  bool is_field(std::size_t i, std::string_view name) const { return info_[i].name == pack(name); }
  std::optional<int> find_field_slowly(std::string_view name) const;
  [[noreturn]] void undefined(std::string_view name) const;
  [[noreturn]] void refuse_field(const FieldDef& f) const;  // one kept as bytes (kept_as_bytes)
  std::vector<std::unique_ptr<OpenIndex>> indexes_;
  Filter filter_;
  std::uint32_t recno_ = 1;
  bool eof_ = true, bof_ = true, found_ = false;
  bool changed_ = false;
  std::vector<char> key_new_;
  // The hash of what the index files vouch for: the header from offset 12
  // (field descriptors and all; not the version, date and count bytes,
  // which DATON, DATOFF and closing rewrite) and the counted records, seeded
  // with the count and lengths. Computed when first asked for, forgotten at
  // every change.
  mutable std::optional<std::uint64_t> print_;
  std::uint64_t fingerprint() const;
  Hash64 fingerprint_start() const;  // seeded, with the header: the records follow
  void touched() {
    changed_ = true;
    print_.reset();
  }

  // The controlling index's position of recno_ after the last movement.
  mutable Index::Pos pos_;
  mutable std::uint64_t pos_version_ = ~0ull;
  mutable std::uint32_t pos_recno_ = 0;

  const char* record() const {
    return recno_ >= 1 && recno_ <= layout_.count ? records_.data() + std::size_t{recno_ - 1} * layout_.record_len
                                                  : blank_.data();
  }
  char* record_at(std::uint32_t r) { return records_.data() + std::size_t{r - 1} * layout_.record_len; }
  std::uint64_t offset_of(std::uint32_t r) const {
    return layout_.header_len + std::uint64_t{r - 1} * layout_.record_len;
  }
  bool on_record() const { return recno_ >= 1 && recno_ <= layout_.count; }

  std::string image_;  // scratch: the record being written
  void append(const FieldValue* values, std::size_t n);
  // Appends n complete records in one write, then the count; with
  // `changed_first` the table counts as changed even if a write fails.
  void append_image(const char* records, std::uint32_t n, bool changed_first);
  // After a failed append: the old count (when its write was tried), the
  // end mark at `end` and the file cut there.
  void take_back_append(std::uint64_t end, bool count_written);
  void replace_fields(const FieldValue* values, std::size_t n);
  // Stores a value into its field of a record image.
  void put_value(const FieldValue& value, char* record) const;
  [[noreturn]] void fail_write(int err, const std::string& failed_step = {}) const;
  void write(std::uint64_t offset, const char* data, std::size_t n);
  void require_writable() const;
  int typed_field(std::string_view name, char type) const;
  void reserve_records(std::size_t n);  // room for n records
  // Appends n records given as their stored bytes, in one write.
  void init_memory();

  // Movement in the controlling order; 0 means there is none.
  OpenIndex* control() const { return indexes_.empty() ? nullptr : indexes_.front().get(); }
  Index::Pos locate(std::uint32_t r) const;
  std::uint32_t recno_at(Index::Pos p) const;  // of the controlling index, checked
  std::uint32_t first_in_order() const;
  std::uint32_t last_in_order() const;
  std::uint32_t next_in_order(std::uint32_t r) const;
  std::uint32_t prev_in_order(std::uint32_t r) const;
  bool passes(std::uint32_t r);
  void at_eof();
  void on(std::uint32_t r);
  // On the first record from r on, in order or against it, that passes the
  // filter; end-of-file when there is none.
  void settle(std::uint32_t r, bool forward);
  bool seek_key(const char* key, std::size_t len);

  // Builds every index given from the records in one pass over them.
  void build(const std::vector<OpenIndex*>& ixs) const;
  void build(OpenIndex& ix) const { build(std::vector<OpenIndex*>{&ix}); }
  std::uint64_t key_hash(const Key& key) const;
  void write_index_file(OpenIndex& ix);
  std::unique_ptr<OpenIndex> new_index(const std::string& file, const Key& key);
  // An index file read ahead by preload_indexes: its entries, taken only
  // when it fits the table exactly (the fingerprint matched).
  struct Preloaded {
    std::string expression;
    Index index;
    std::uint64_t key_hash = 0;
  };
  std::vector<std::pair<std::string, Preloaded>> preloaded_;  // by the name given
  std::optional<Preloaded> read_fitting(const std::string& file, const Key& key) const;
  void write_dirty_indexes();
  std::string new_header(std::uint32_t count) const;
  // Packs away the records marked deleted and record `gone` (0: none).
  void pack_without(std::uint32_t gone);
};

}  // namespace veldora::table
