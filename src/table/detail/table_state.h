// The state of one open table and everything that works on it: the records
// held in memory, the header, the open indexes, the position and the
// filter, with the write-through and index maintenance. Table (table.h) is
// what callers see; this is its representation, and only the engine's own
// files include it beyond table.h.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "table/dbf_layout.h"
#include "table/field_value.h"
#include "table/file_system.h"
#include "table/filter.h"
#include "table/hash.h"
#include "table/detail/record_print.h"
#include "table/index.h"
#include "table/index_file.h"
#include "table/index_definition.h"
#include "table/key.h"
#include "table/record_buffer.h"
#include "table/site.h"

namespace veldora::table::detail {

class TableState {
 public:
  // The operations of Table (table.h, which says what each does), and the
  // filter's view of the table.
  // Table::open and Table::count_records, the open error in `error`.
  static std::unique_ptr<TableState> open(FileSystem& fs, const std::string& name, const Site& site,
                                          bool with_indexes, std::optional<ErrorReport>& error,
                                          Versions versions = Versions::dbase3);
  static std::optional<std::uint32_t> count_records(FileSystem& fs, const std::string& name, const Site& site,
                                                    std::optional<ErrorReport>& error,
                                                    Versions versions = Versions::dbase3,
                                                    std::vector<FieldDef>* fields = nullptr);
  static std::unique_ptr<TableState> create(FileSystem& fs, const std::string& name,
                                            const std::vector<FieldDef>& fields, const Site& site);

  ~TableState();
  TableState(const TableState&) = delete;
  TableState& operator=(const TableState&) = delete;

  // The table callers see, which the filter is given.
  const Table* owner = nullptr;

  void close();

  std::optional<ErrorReport> open_index(const IndexFile& spec);
  void preload_indexes(const std::vector<IndexFile>& specs);
  void build_index(std::string_view expr, const std::string& file);
  void build_indexes(const std::vector<IndexFile>& files);
  void reindex();
  std::size_t index_count() const { return indexes_.size(); }
  const std::string& index_expression(std::size_t i) const { return indexes_[i]->key.expression(); }

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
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

  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  bool deleted() const { return record()[0] == '*'; }
  std::uint32_t recno() const { return recno_; }
  std::uint32_t reccount() const { return layout_.count; }

  std::string_view raw(int field) const {
    const FieldInfo& f = info_[static_cast<std::size_t>(field)];
    return {record() + f.offset, f.len};
  }
  std::string text(std::string_view name) const { return std::string(raw(field(name))); }
  std::string_view view(std::string_view name) const { return raw(field(name)); }
  double number(std::string_view name) const;
  Date date(std::string_view name) const;
  bool logical(std::string_view name) const;

  void go_top();
  void go_bottom();
  void go_to(std::uint32_t recno);
  void skip(long n = 1);
  bool seek(std::string_view value);
  bool seek(double value);
  bool seek(Date value);
  std::uint32_t count();
  void set_filter(Filter filter) { filter_ = std::move(filter); }

  void append(std::initializer_list<FieldValue> values) { append(values.begin(), values.size()); }
  void append(const std::vector<FieldValue>& values) { append(values.data(), values.size()); }
  void append_blank();
  void hold_lock();
  void release_lock();
  void replace_fields(std::initializer_list<FieldValue> values) { replace_fields(values.begin(), values.size()); }
  void replace_fields(const std::vector<FieldValue>& values) { replace_fields(values.data(), values.size()); }
  void replace(const FieldValue& value) { replace_fields(&value, 1); }
  void append_records(const char* records, std::uint32_t n);
  std::size_t record_length() const { return layout_.record_len; }
  std::size_t field_offset(int field) const { return layout_.offsets[static_cast<std::size_t>(field)]; }
  const std::string& blank_record() const { return blank_; }
  std::string_view record_bytes() const { return {records_.data(), std::size_t{layout_.count} * layout_.record_len}; }
  void append_texts(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows);
  void mark_deleted();
  void pack();
  void delete_and_pack();
  void sort_to(const std::string& target, const std::vector<std::string>& key_fields);
  void copy_to(const std::string& target, const std::vector<std::uint32_t>& records);
  std::vector<std::uint32_t> records_with(int field, std::string_view value);

  // --- kept between two openings (table_cache.h)
  // Closed without a failure, with the identity of its file: the records
  // and indexes held may serve the next opening of the file.
  bool keepable() const { return closed_cleanly_ && identity_.has_value(); }
  // Takes the file again for a kept state: true, the table at its first
  // record with no filter, when the file's identity proves it holds the
  // bytes held here; false when it must be read anew.
  bool reopen(const std::string& name, const Site& site);
  // The file's first byte was switched by the program (mark_in_use, mark_at_rest) while
  // this state was kept, and proven the file's before: the byte and the
  // identity follow.
  void first_byte_switched(bool in_use);
  // Whether the file's identity proves it still holds the bytes held here.
  bool proven_now() const;
  // The memory the records and indexes take, for the cache's budget.
  std::size_t memory() const;

 private:
  struct OpenIndex {
    OpenIndex(std::string f, std::string p, const Key& k)
        : file(std::move(f)), path(std::move(p)), key(k), index(k.length()) {}
    std::string file, path;
    Key key;
    Index index;
    // The file against these entries. `whole`: to be written anew (built,
    // rebuilt, or its tail grown past its share); `stale_only`: whole only
    // because the file was rebuilt, not because the entries changed. Else
    // `tail` says where the file stands (the table's state it records and
    // where its next block goes), and `changes` are the changes of entries
    // made since, in the file's form, for its next block.
    bool whole = false;
    bool stale_only = false;
    IndexTail tail;
    std::uint64_t body_bytes = 0;  // of the file's body
    std::string changes;
    std::size_t change_count = 0;
    std::optional<std::uint64_t> key_hash;  // of the table's keys, when known without encoding them
    std::optional<FileIdentity> file_identity;  // of the file as this index last read or wrote it
    std::vector<char> old_key;  // scratch for replace
  };

  TableState(FileSystem& fs, const Site& site) : fs_(fs), site_(&site) {}

  FileSystem& fs_;
  const Site* site_;
  std::unique_ptr<File> file_;
  bool lock_held_ = false;  // hold_lock(): the steps take no lock of their own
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
  // which mark_in_use, mark_at_rest and closing rewrite) and the counted records, seeded
  // with the count and lengths. Computed when first asked for, forgotten at
  // every change.
  RecordPrint print_;
  std::uint64_t fingerprint();
  // The table changed (bytes [from, to) of its records): parked indexes no
  // longer fit it.
  void touched(std::size_t from = 0, std::size_t to = 0) {
    changed_ = true;
    if (from < to) print_.changed(from, to);
    parked_.clear();
  }
  // The identity of the table file when the bytes held were last known to
  // be its bytes (read, or written by this table), and when it was taken.
  std::optional<FileIdentity> identity_;
  std::int64_t identity_at_ = 0;
  bool closed_cleanly_ = false;
  // Indexes held while the table is closed, or open without them: they
  // fit the table as it stands, and are dropped at its first change.
  std::vector<std::unique_ptr<OpenIndex>> parked_;
  // The records in the order of a hash of one field's bytes (ties in
  // record order), for records_with(): made at its first use, kept with
  // the table, following appends (records past `covered` are looked at
  // one by one), dropped when a record's field changes or at a pack.
  struct ValueLookup {
    int field = -1;
    std::vector<std::uint32_t> order;
    std::uint32_t covered = 0;
  };
  ValueLookup lookup_;
  // How many records are marked deleted, once a pack has counted them.
  std::optional<std::uint32_t> marked_;
  std::uint32_t value_hash(int field, std::uint32_t r) const;
  // The table's state for the index files: count, fingerprint, and the
  // identity when `with_identity` (an index built is the same bytes
  // whenever it is built from the same table; closing adds the identity).
  TableMark mark(bool with_identity);
  void take_identity(bool unique);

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

  // Builds every index given from the records in one pass over them;
  // `built(i)` runs as soon as index i is complete, on the thread that
  // built it.
  void build(const std::vector<OpenIndex*>& ixs, const std::function<void(std::size_t)>& built = {}) const;
  void build(OpenIndex& ix) const { build(std::vector<OpenIndex*>{&ix}); }
  std::uint64_t key_hash(const Key& key) const;
  void write_index_file(OpenIndex& ix, const TableMark& mark);
  // Brings the index's file up to the table at closing: written whole,
  // or one block of its changes and the table's state appended.
  void update_index_file(OpenIndex& ix, const TableMark& mark, bool table_changed);
  // A change of the entries, noted for the next block of the file.
  void note_change(OpenIndex& ix, char kind, const char* key, std::uint32_t recno);
  std::unique_ptr<OpenIndex> new_index(const std::string& file, const Key& key);
  // Takes the entries of a file whose body was read when they fit the
  // table (its state, or its key hash); the changes of its tail applied.
  bool take_file(OpenIndex& ix, const IndexHead& head, IndexTail& tail);
  // A parked index of that file (and key, when given) whose file is as
  // this state left it; removed from the parked ones.
  std::unique_ptr<OpenIndex> take_parked(const std::string& path, const std::optional<Key>& key);
  // An index file read ahead by preload_indexes: its entries, taken only
  // when it fits the table.
  struct Preloaded {
    std::string expression;
    std::unique_ptr<OpenIndex> index;
  };
  std::vector<std::pair<std::string, Preloaded>> preloaded_;  // by the name given
  std::unique_ptr<OpenIndex> read_fitting(const std::string& file, const Key& key, std::uint64_t print) const;
  std::string new_header(std::uint32_t count) const;
  // Packs away the records marked deleted and record `gone` (0: none).
  void pack_without(std::uint32_t gone);
};

}  // namespace veldora::table::detail
