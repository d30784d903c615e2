#include "table/detail/table_state.h"

#include "table/table.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "table/file_replacement.h"
#include "table/hash.h"
#include "table/index_file.h"
#include "table/notice.h"
#include "table/unfinished_append.h"

namespace veldora::table {

namespace {

ErrorReport open_error(const Site& site, const std::string& name, int err) {
  return make_report(site, ErrorClass::open, "open error", name, err);
}

// A file the system opened that is no table the program can use: the short
// reason stands in for the error number, the detail says what exactly.
ErrorReport refused(const Site& site, const std::string& name, const HeaderCheck& check) {
  ErrorReport r = open_error(site, name, 0);
  r.reason = check.result == HeaderCheck::not_a_table ? "not a dBASE table" : "damaged";
  r.detail = check.why;
  return r;
}


// Reads and checks the header of an open table file into header and
// layout, and the file's size. `closed`: a table stored closed (first byte
// 0), which gives neither a table nor an error; its layout is read as if
// the byte were 3. Else `err` tells a failed read, and the result a file
// refused.
HeaderCheck read_header(File& file, std::string& header, Layout& layout, std::uint64_t& size, int& err,
                        bool& closed, Versions versions = Versions::dbase3) {
  closed = false;
  size = 0;
  if ((err = file.size(size))) return {};
  char prefix[kHeaderPrefix];
  std::size_t got = 0;
  if ((err = file.read_at(0, prefix, sizeof prefix, got))) return {};
  std::uint32_t header_len = 0;
  HeaderCheck check = header_length({prefix, got}, size, header_len, versions);
  if (check.result == HeaderCheck::not_a_table && got == kHeaderPrefix) {
    // Perhaps a table stored closed: then the area stays empty without a
    // word, as the callbook expects.
    header.resize(std::min<std::uint64_t>(get_le<std::uint16_t>(prefix + 8), size));
    if ((err = file.read_at(0, header.data(), header.size(), got))) return {};
    header.resize(got);
    if (stored_closed(header, size)) {
      closed = true;
      std::string opened = header;
      opened[0] = static_cast<char>(opened[0] | 0x03);
      parse_header(opened, size, layout);
      return {};
    }
  }
  if (check.good()) {
    header.resize(header_len);
    if ((err = file.read_at(0, header.data(), header_len, got))) return {};
    check = parse_header(std::string_view(header).substr(0, got), size, layout, versions);
  }
  return check;
}

// What follows the counted records when it is not the end mark 0x1A: the
// rest of an append that a killed program left unfinished, cut off inside
// its record or after the record and before its count. The count is what
// makes a record part of the table (a failed count write is taken back),
// so those bytes are cut off and the end mark put back: readers that read
// up to 0x1A rather than by the count then see the same records as the
// count. A file that may not be written is left as it is; the count still
// rules what this engine reads. The notice names the file and what was cut.
bool mend_unfinished_append(File& file, const Layout& l, std::uint64_t size, const std::string& path) {
  const std::uint64_t end = l.header_len + std::uint64_t{l.count} * l.record_len;
  if (size <= end || !file.writable()) return false;
  char at_end = 0;
  std::size_t got = 0;
  if (file.read_at(end, &at_end, 1, got) || got != 1 || at_end == kEndOfData) return false;
  const std::uint64_t tail = size - end;
  char last = 0;
  if (file.read_at(size - 1, &last, 1, got) || got != 1) return false;
  const std::uint64_t body = last == kEndOfData ? tail - 1 : tail;
  const std::uint64_t whole = body / l.record_len, torn = body % l.record_len;
  std::string what;
  if (whole) what = std::to_string(whole) + (whole == 1 ? " whole record" : " whole records");
  if (torn) what += (what.empty() ? "" : " and ") + std::to_string(torn) + " bytes of a record";
  int err = file.write_at(end, &kEndOfData, 1);
  if (!err) err = file.truncate(end + 1);
  if (!err) err = file.sync();
  if (err)
    notice(path + ": could not cut off what an interrupted save left after its last counted record (" + what +
           "): " + std::strerror(err));
  else
    notice(path + ": cut off what an interrupted save left after its last counted record (" + what + ")");
  return true;
}

}  // namespace

namespace detail {

TableState::~TableState() = default;

std::unique_ptr<TableState> TableState::open(FileSystem& fs, const std::string& name, const Site& site,
                                             bool with_indexes, std::optional<ErrorReport>& error,
                                             Versions versions) {
  error.reset();
  std::unique_ptr<TableState> t(new TableState(fs, site));
  t->name_ = name;
  t->path_ = fs.resolve(name);
  remove_leftover(fs, t->path_);
  int err = 0;
  t->file_ = fs.open(t->path_, err);
  if (!t->file_) {
    error = open_error(site, name, err);
    return nullptr;
  }
  bool closed = false;
  std::uint64_t size = 0;
  const HeaderCheck check = read_header(*t->file_, t->header_, t->layout_, size, err, closed, versions);
  if (err) {
    error = open_error(site, name, err);
    return nullptr;
  }
  if (closed) return nullptr;
  if (!check.good()) {
    error = refused(site, name, check);
    return nullptr;
  }
  t->init_memory();
  // The identity before the bytes are read: a change after it shows.
  t->identity_at_ = wall_clock_ns();
  if (FileIdentity id; !t->file_->identity(id)) t->identity_ = id;
  const std::size_t bytes = std::size_t{t->layout_.count} * t->layout_.record_len;
  std::size_t got = 0;
  if (with_indexes) {
    // The fingerprint the indexes are checked against, taken while reading,
    // a few pieces at a time while they are still in the cache.
    constexpr std::size_t kRead = 16 * RecordPrint::kPiece;
    while (!err && got < bytes) {
      const std::size_t want = std::min(kRead, bytes - got);
      std::size_t here = 0;
      err = t->file_->read_at(t->layout_.header_len + got, t->records_.data() + got, want, here);
      t->print_.read(got, t->records_.data() + got, here);
      got += here;
      if (here < want) break;
    }
  } else {
    err = t->file_->read_at(t->layout_.header_len, t->records_.data(), bytes, got);
  }
  if (err) {
    error = open_error(site, name, err);
    return nullptr;
  }
  if (got != bytes) {
    error = refused(site, name,
                        {HeaderCheck::damaged, "record count " + std::to_string(t->layout_.count) +
                                                   " but only " + std::to_string(got / t->layout_.record_len) +
                                                   " records could be read"});
    return nullptr;
  }
  if (mend_unfinished_append(*t->file_, t->layout_, size, t->path_)) {
    t->identity_at_ = wall_clock_ns();
    if (FileIdentity id; !t->file_->identity(id)) t->identity_ = id;
  }
  t->go_top();
  return t;
}

std::optional<std::uint32_t> TableState::count_records(FileSystem& fs, const std::string& name, const Site& site,
                                                      std::optional<ErrorReport>& error, Versions versions,
                                                      std::vector<FieldDef>* fields) {
  error.reset();
  int err = 0;
  auto file = fs.open(fs.resolve(name), err);
  if (!file) {
    error = open_error(site, name, err);
    return std::nullopt;
  }
  std::string header;
  Layout layout;
  bool closed = false;
  std::uint64_t size = 0;
  const HeaderCheck check = read_header(*file, header, layout, size, err, closed, versions);
  if (err) {
    error = open_error(site, name, err);
  } else if (!closed && !check.good()) {
    error = refused(site, name, check);
  } else if (!closed) {
    if (fields) *fields = std::move(layout.fields);
    return layout.count;
  }
  return std::nullopt;
}

}  // namespace detail

void mend_unfinished_append(FileSystem& fs, const std::string& name) {
  int err = 0;
  const std::string path = fs.resolve(name);
  auto file = fs.open(path, err);
  if (!file) return;
  std::string header;
  Layout layout;
  bool closed = false;
  std::uint64_t size = 0;
  const HeaderCheck check = read_header(*file, header, layout, size, err, closed);
  if (!err && (closed || check.good()) && layout.record_len > 0) mend_unfinished_append(*file, layout, size, path);
}

namespace detail {

void TableState::init_memory() {
  const auto& l = layout_;
  blank_.assign(l.record_len, ' ');
  name_slots_.fill(-1);
  info_.clear();
  for (std::size_t i = 0; i < l.fields.size(); ++i) {
    info_.push_back({pack(l.fields[i].name), l.offsets[i], static_cast<std::uint32_t>(l.fields[i].len)});
    auto& slot = name_slots_[name_slot(l.fields[i].name)];
    slot = slot == -1 && i < 128 ? static_cast<std::int8_t>(i) : -2;
  }
  reserve_records(l.count);
}

void TableState::reserve_records(std::size_t n) {
  const std::size_t rl = layout_.record_len;
  if (records_.data() && n * rl <= records_.capacity()) return;
  // Grow by half: appending record by record stays cheap.
  const std::size_t want = std::max(n * rl, records_.capacity() + records_.capacity() / 2);
  if (!records_.reserve(want)) raise(*site_, ErrorClass::fatal, "out of memory");
}

void TableState::close() {
  release_lock();
  std::optional<Error> first;
  auto attempt = [&first](auto&& step) {
    try {
      step();
    } catch (const Error& e) {
      if (!first) first = e;
    }
  };
  const bool was_changed = changed_;
  if (file_ && changed_) {
    attempt([this] {
      layout_.version = static_cast<std::uint8_t>(0x03 | (layout_.version & 0x80));
      std::string start = header_start(layout_, Date::today());
      write(0, start.data(), start.size());
      std::memcpy(header_.data(), start.data(), start.size());
      if (layout_.language == 0) {
        // Unmarked files get code page 437, which is what their text is.
        layout_.language = kCodePage437;
        char lang = static_cast<char>(kCodePage437);
        write(29, &lang, 1);
        header_[29] = lang;
      }
      const std::uint64_t end = offset_of(layout_.count + 1);
      write(end, &kEndOfData, 1);
      if (int err = file_->truncate(end + 1)) fail_write(err);
      if (int err = file_->sync()) fail_write(err);
      changed_ = false;
      take_identity(true);
    });
  }
  if (!indexes_.empty()) {
    const TableMark m = mark(true);
    for (auto& ix : indexes_) attempt([&] { update_index_file(*ix, m, was_changed); });
  }
  // The indexes stay with the table's bytes, for a next opening of a kept
  // state (none of them fits a table whose closing failed).
  for (auto& ix : indexes_) parked_.push_back(std::move(ix));
  indexes_.clear();
  file_.reset();
  closed_cleanly_ = !first;
  if (first) {
    identity_.reset();
    parked_.clear();
    throw *first;
  }
}

void TableState::take_identity(bool unique) {
  identity_.reset();
  identity_at_ = wall_clock_ns();
  FileIdentity id;
  if (!(unique ? file_->unique_identity(id) : file_->identity(id))) identity_ = id;
}

TableMark TableState::mark(bool with_identity) {
  TableMark m;
  m.count = layout_.count;
  m.fingerprint = fingerprint();
  if (with_identity && identity_) {
    m.has_identity = true;
    m.identity = *identity_;
    m.taken_at = identity_at_;
  }
  return m;
}

std::uint64_t TableState::fingerprint() {
  return print_.value(header_, layout_.count, layout_.header_len, layout_.record_len, records_.data(),
                      std::size_t{layout_.count} * layout_.record_len);
}

bool TableState::reopen(const std::string& name, const Site& site) {
  remove_leftover(fs_, path_);
  int err = 0;
  auto f = fs_.open(path_, err);
  FileIdentity now;
  if (!f || f->identity(now) || !identity_ || !proves(*identity_, identity_at_, now)) return false;
  file_ = std::move(f);
  lock_held_ = false;
  name_ = name;
  site_ = &site;
  filter_ = {};
  changed_ = closed_cleanly_ = false;
  found_ = false;
  pos_version_ = ~0ull;
  go_top();
  return true;
}

bool TableState::proven_now() const {
  int err = 0;
  auto f = fs_.open(path_, err);
  FileIdentity now;
  return f && !f->identity(now) && identity_ && proves(*identity_, identity_at_, now);
}

void TableState::first_byte_switched(bool in_use) {
  const auto byte = static_cast<std::uint8_t>((header_[0] & 0x80) | (in_use ? 0x03 : 0x00));
  header_[0] = static_cast<char>(byte);
  layout_.version = byte;
  int err = 0;
  file_ = fs_.open(path_, err);
  if (file_)
    take_identity(false);  // unique: the switch gave it a time of its own
  else
    identity_.reset();
  file_.reset();
}

std::size_t TableState::memory() const {
  std::size_t n = records_.capacity();
  for (const auto& ix : parked_) n += ix->index.size() * ix->index.entry_len();
  for (const auto& ix : indexes_) n += ix->index.size() * ix->index.entry_len();
  return n;
}

// --- fields

std::optional<int> TableState::find_field_slowly(std::string_view name) const {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name.size() > 10) return std::nullopt;
  for (std::size_t i = 0; i < layout_.fields.size(); ++i)
    if (is_field(i, name)) return static_cast<int>(i);
  return std::nullopt;
}

void TableState::refuse_field(const FieldDef& f) const {
  ErrorReport r = make_report(*site_, ErrorClass::data, unusable_field(f));
  r.detail = name_ + " keeps it as its bytes, and the program reads or writes it as a value";
  throw Error(std::move(r));
}

void TableState::undefined(std::string_view name) const {
  raise(*site_, ErrorClass::undefined, "undefined identifier", upper_ascii(name));
}

int TableState::typed_field(std::string_view name, char type) const {
  int i = field(name);
  const FieldDef& f = layout_.fields[static_cast<std::size_t>(i)];
  if (kept_as_bytes(f)) refuse_field(f);
  if (f.type != type) raise(*site_, ErrorClass::expression, "type mismatch");
  return i;
}

double TableState::number(std::string_view name) const { return parse_number(raw(typed_field(name, 'N'))); }
Date TableState::date(std::string_view name) const { return parse_date(raw(typed_field(name, 'D'))); }
bool TableState::logical(std::string_view name) const { return parse_logical(raw(typed_field(name, 'L'))[0]); }

// --- writing through

void TableState::fail_write(int err, const std::string& failed_step) const {
  raise_write_error(*site_, name_, path_, err, failed_step);
}

void TableState::write(std::uint64_t offset, const char* data, std::size_t n) {
  if (int err = file_->write_at(offset, data, n)) fail_write(err);
}

void TableState::require_writable() const {
  if (!file_->writable()) fail_write(EACCES);
}

void TableState::put_value(const FieldValue& v, char* record) const {
  const auto f = static_cast<std::size_t>(typed_field(v.field, v.type()));
  const FieldDef& d = layout_.fields[f];
  char* at = record + layout_.offsets[f];
  const auto len = static_cast<std::size_t>(d.len);
  if (const auto* text = std::get_if<std::string_view>(&v.value)) {
    const std::size_t n = std::min(len, text->size());
    std::memcpy(at, text->data(), n);
    std::memset(at + n, ' ', len - n);
  } else if (const auto* number = std::get_if<double>(&v.value)) {
    if (!format_number(*number, d.len, d.dec, at)) raise(*site_, ErrorClass::data, "field numeric overflow");
  } else if (const auto* date = std::get_if<Date>(&v.value)) {
    std::memcpy(at, date->ymd().data(), 8);
  } else {
    *at = std::get<bool>(v.value) ? 'T' : 'F';
  }
}

namespace {

// The file's exclusive lock for one change made of several writes, so
// that a reader (table/shared_reads.h) waits for the step once, not for
// each of its writes; nothing where files have no locks.
class StepLock {
 public:
  StepLock(File& f, bool held_already) : f_(f), held_(!held_already && f.lock(File::Lock::exclusive) == 0) {}
  ~StepLock() {
    if (held_) f_.lock(File::Lock::none);
  }
  StepLock(const StepLock&) = delete;
  StepLock& operator=(const StepLock&) = delete;

 private:
  File& f_;
  bool held_;
};

}  // namespace

void TableState::hold_lock() {
  if (file_ && !lock_held_) lock_held_ = file_->lock(File::Lock::exclusive) == 0;
}

void TableState::release_lock() {
  if (file_ && lock_held_) file_->lock(File::Lock::none);
  lock_held_ = false;
}

void TableState::append_image(const char* records, std::uint32_t n, bool changed_first) {
  require_writable();
  StepLock step(*file_, lock_held_);
  const std::uint32_t first = layout_.count + 1, last = layout_.count + n;
  const std::size_t bytes_len = std::size_t{n} * layout_.record_len;
  reserve_records(last);
  std::string bytes(records, bytes_len);
  bytes += kEndOfData;
  if (changed_first) touched();
  // The records first, the count after: the count makes them part of the
  // table. A failure of either write takes back what reached the file, so
  // the table is as it was before the append.
  const std::uint64_t end = offset_of(first);
  if (int err = file_->write_at(end, bytes.data(), bytes.size())) {
    take_back_append(end, false);
    fail_write(err);
  }
  char count[4];
  put_u32(count, last);
  if (int err = file_->write_at(4, count, 4)) {
    take_back_append(end, true);
    fail_write(err);
  }
  put_u32(header_.data() + 4, last);
  std::memcpy(record_at(first), bytes.data(), bytes_len);
  layout_.count = last;
  if (marked_)
    for (std::uint32_t r = first; r <= last; ++r) *marked_ += record_at(r)[0] == '*';
  touched(end - layout_.header_len, end - layout_.header_len + bytes_len);
  for (auto& ix : indexes_) {
    key_new_.resize(ix->key.length());
    for (std::uint32_t r = first; r <= last; ++r) {
      ix->key.encode(record_at(r), key_new_.data());
      ix->index.insert(key_new_.data(), r);
      note_change(*ix, kInsert, key_new_.data(), r);
    }
  }
  on(last);
}

void TableState::take_back_append(std::uint64_t end, bool count_written) {
  int err = 0;
  if (count_written) {
    char count[4];
    put_u32(count, layout_.count);
    err = file_->write_at(4, count, 4);
  }
  if (!err) err = file_->write_at(end, &kEndOfData, 1);
  if (!err) err = file_->truncate(end + 1);
  // What could not be taken back now, closing tries again (the header's
  // count, the end mark, the cut); what it cannot, the next opening cuts
  // off after the count.
  if (err) touched();
}

void TableState::append(const FieldValue* values, std::size_t n) {
  // The whole record is made first, so a bad value stops the append before
  // anything is written.
  image_.assign(blank_);
  for (std::size_t i = 0; i < n; ++i) put_value(values[i], image_.data());
  append_image(image_.data(), 1, true);
}

void TableState::append_blank() { append_image(blank_.data(), 1, false); }

void TableState::append_records(const char* records, std::uint32_t n) {
  if (n > 0) append_image(records, n, false);
}

void TableState::replace_fields(const FieldValue* values, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) typed_field(values[i].field, values[i].type());
  if (!on_record()) return;
  const std::size_t rl = layout_.record_len;
  char* rec = record_at(recno_);
  image_.assign(rec, rl);
  for (std::size_t i = 0; i < n; ++i) put_value(values[i], image_.data());
  // One write from the first changed byte to the last.
  std::size_t lo = 0, hi = rl;
  while (lo < rl && image_[lo] == rec[lo]) ++lo;
  if (lo == rl) return;
  while (hi > lo && image_[hi - 1] == rec[hi - 1]) --hi;
  require_writable();
  if (int err = file_->write_at(offset_of(recno_) + lo, image_.data() + lo, hi - lo)) {
    // Part of the bytes may have reached the file: the old ones go back.
    file_->write_at(offset_of(recno_) + lo, rec + lo, hi - lo);
    fail_write(err);
  }
  // Old keys are taken before the record changes.
  for (auto& ix : indexes_) {
    ix->old_key.resize(ix->key.length());
    ix->key.encode(rec, ix->old_key.data());
  }
  std::memcpy(rec + lo, image_.data() + lo, hi - lo);
  const std::size_t at = std::size_t{recno_ - 1} * rl;
  touched(at + lo, at + hi);
  if (lookup_.field >= 0) {
    const FieldInfo& f = info_[static_cast<std::size_t>(lookup_.field)];
    if (lo < f.offset + f.len && hi > f.offset) lookup_ = {};
  }
  for (auto& ix : indexes_) {
    key_new_.resize(ix->key.length());
    ix->key.encode(rec, key_new_.data());
    if (std::memcmp(ix->old_key.data(), key_new_.data(), key_new_.size()) == 0) continue;
    ix->index.erase(ix->old_key.data(), recno_);
    ix->index.insert(key_new_.data(), recno_);
    note_change(*ix, kErase, ix->old_key.data(), recno_);
    note_change(*ix, kInsert, key_new_.data(), recno_);
  }
}

void TableState::mark_deleted() {
  if (!on_record() || record()[0] == '*') return;
  require_writable();
  const char star = '*';
  if (int err = file_->write_at(offset_of(recno_), &star, 1)) {
    file_->write_at(offset_of(recno_), record(), 1);
    fail_write(err);
  }
  record_at(recno_)[0] = '*';
  if (marked_) ++*marked_;
  const std::size_t at = std::size_t{recno_ - 1} * layout_.record_len;
  touched(at, at + 1);
}

// --- movement

std::uint32_t TableState::recno_at(Index::Pos p) const {
  const std::uint32_t r = control()->index.recno(p);
  // An index file is taken on its checksums without looking at every
  // entry: one that passed them by chance must still not lead outside the table.
  if (r - 1 >= layout_.count) raise(*site_, ErrorClass::data, "index file corrupted", control()->file);
  return r;
}

Index::Pos TableState::locate(std::uint32_t r) const {
  const Index& ix = control()->index;
  if (pos_version_ == ix.version() && pos_recno_ == r) return pos_;
  std::vector<char> key(control()->key.length());
  control()->key.encode(records_.data() + std::size_t{r - 1} * layout_.record_len, key.data());
  pos_ = ix.find(key.data(), r);
  pos_version_ = ix.version();
  pos_recno_ = r;
  return pos_;
}

std::uint32_t TableState::first_in_order() const {
  if (!control()) return layout_.count ? 1 : 0;
  const Index& ix = control()->index;
  if (ix.size() == 0) return 0;
  pos_ = ix.begin();
  pos_version_ = ix.version();
  return pos_recno_ = recno_at(pos_);
}

std::uint32_t TableState::last_in_order() const {
  if (!control()) return layout_.count;
  const Index& ix = control()->index;
  if (ix.size() == 0) return 0;
  pos_ = ix.last();
  pos_version_ = ix.version();
  return pos_recno_ = recno_at(pos_);
}

std::uint32_t TableState::next_in_order(std::uint32_t r) const {
  if (!control()) return r < layout_.count ? r + 1 : 0;
  const Index& ix = control()->index;
  Index::Pos p = ix.next(locate(r));
  if (p == ix.end()) return 0;
  pos_ = p;
  return pos_recno_ = recno_at(p);
}

std::uint32_t TableState::prev_in_order(std::uint32_t r) const {
  if (!control()) return r > 1 ? r - 1 : 0;
  const Index& ix = control()->index;
  Index::Pos p = ix.prev(locate(r));
  if (p == ix.end()) return 0;
  pos_ = p;
  return pos_recno_ = recno_at(p);
}

bool TableState::passes(std::uint32_t r) {
  if (!filter_) return true;
  recno_ = r;
  return filter_(*owner);
}

void TableState::at_eof() {
  recno_ = layout_.count + 1;
  eof_ = true;
}

void TableState::on(std::uint32_t r) {
  recno_ = r;
  eof_ = bof_ = false;
}

void TableState::settle(std::uint32_t r, bool forward) {
  while (r && !passes(r)) r = forward ? next_in_order(r) : prev_in_order(r);
  if (r) {
    on(r);
  } else {
    at_eof();
    bof_ = true;
  }
}

void TableState::go_top() { settle(first_in_order(), true); }
void TableState::go_bottom() { settle(last_in_order(), false); }

void TableState::go_to(std::uint32_t r) {
  if (r >= 1 && r <= layout_.count) {
    on(r);
  } else {
    at_eof();
    bof_ = false;
  }
}

void TableState::skip(long n) {
  for (; n > 0; --n) {
    if (!on_record()) {
      at_eof();
      return;
    }
    std::uint32_t r = next_in_order(recno_);
    while (r && !passes(r)) r = next_in_order(r);
    if (!r) {
      at_eof();
      bof_ = false;
      return;
    }
    on(r);
  }
  for (; n < 0; ++n) {
    const std::uint32_t from = recno_;
    std::uint32_t r = on_record() ? prev_in_order(recno_) : last_in_order();
    while (r && !passes(r)) r = prev_in_order(r);
    if (!r) {
      // Before the first record: stay on it (or at end-of-file when there
      // is none) with the beginning-of-file flag.
      recno_ = from;
      if (!on_record()) {
        at_eof();
      } else {
        eof_ = false;
      }
      bof_ = true;
      return;
    }
    on(r);
  }
}

bool TableState::seek_key(const char* key, std::size_t len) {
  OpenIndex* c = control();
  if (!c) raise(*site_, ErrorClass::data, "index required");
  const Index& ix = c->index;
  len = std::min(len, ix.key_len());
  Index::Pos p = ix.lower_bound(key, len);
  while (p != ix.end() && !passes(recno_at(p))) p = ix.next(p);
  if (p != ix.end() && std::memcmp(ix.entry(p), key, len) == 0) {
    on(recno_at(p));
    pos_ = p;
    pos_version_ = ix.version();
    pos_recno_ = recno_;
    return found_ = true;
  }
  at_eof();
  bof_ = false;
  return found_ = false;
}

bool TableState::seek(std::string_view value) {
  if (control() && control()->key.first_type() == 'N') raise(*site_, ErrorClass::expression, "type mismatch");
  return seek_key(value.data(), value.size());
}

bool TableState::seek(double value) {
  if (control() && control()->key.first_type() != 'N') raise(*site_, ErrorClass::expression, "type mismatch");
  char key[8];
  encode_number(value, key);
  return seek_key(key, 8);
}

bool TableState::seek(Date value) {
  if (control() && control()->key.first_type() != 'D') raise(*site_, ErrorClass::expression, "type mismatch");
  return seek_key(value.ymd().data(), 8);
}

std::uint32_t TableState::count() {
  std::uint32_t n = 0;
  if (!filter_) {
    n = layout_.count;
  } else {
    for (std::uint32_t r = 1; r <= layout_.count; ++r)
      if (passes(r)) ++n;
  }
  at_eof();
  bof_ = false;
  return n;
}

}  // namespace detail
}  // namespace veldora::table
