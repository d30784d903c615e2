// The operations of Table that go over the whole table at once: creating,
// index files, pack and sort.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

#include "table/file_replacement.h"
#include "table/index_file.h"
#include "table/hash.h"
#include "table/key_sort.h"
#include "table/little_endian.h"
#include "base/parallel.h"
#include "table/detail/table_state.h"
#include "table/table.h"

namespace veldora::table {
namespace {
// Below this many records a thread costs more than it saves.
constexpr std::size_t kThreadedBuild = 1u << 16;

// Runs step(0) .. step(n - 1), which must not throw, each on a thread of
// its own when `threads` (step 0 on this one), else one after the other;
// a thread that cannot be had leaves its step to this one.
void for_each_index(std::size_t n, bool threads, const std::function<void(std::size_t)>& step) {
  std::vector<std::thread> workers;
  for (std::size_t i = 1; i < n; ++i) {
    if (threads) {
      try {
        workers.emplace_back(step, i);
        continue;
      } catch (const std::system_error&) {
      }
    }
    step(i);
  }
  if (n > 0) step(0);
  for (auto& w : workers) w.join();
}
}  // namespace

namespace detail {

std::unique_ptr<TableState> TableState::create(FileSystem& fs, const std::string& name, const std::vector<FieldDef>& fields,
                                     const Site& site) {
  bool ok = !fields.empty() && fields.size() <= 255;
  for (std::size_t i = 0; ok && i < fields.size(); ++i) {
    ok = valid_definition(fields[i]);
    for (std::size_t j = 0; ok && j < i; ++j) ok = !same_name(fields[i].name, fields[j].name);
  }
  if (!ok) raise(site, ErrorClass::data, "invalid structure", name);
  Layout layout = make_layout(fields);
  std::string bytes = header_bytes(layout, Date::today());
  bytes += kEndOfData;
  {
    FileReplacement out(fs, fs.resolve(name));
    int err = out.open();
    if (!err) err = out.write(bytes.data(), bytes.size());
    if (!err) err = out.commit();
    if (err) raise_write_error(site, name, fs.resolve(name), err, out.failed_step());
  }
  std::optional<ErrorReport> error;
  auto t = open(fs, name, site, false, error);
  if (!t) throw Error(error ? *error : make_report(site, ErrorClass::open, "open error", name, 0));
  return t;
}

// --- index files

std::uint64_t TableState::key_hash(const Key& key) const {
  return table_key_hash(key, records_.data(), layout_.record_len, layout_.count);
}

void TableState::build(const std::vector<OpenIndex*>& ixs, const std::function<void(std::size_t)>& built) const {
  const std::size_t n = layout_.count, rl = layout_.record_len;
  // One index after the other, so that only its keys and its sort are held
  // beside the entries made; its keys are encoded in pieces side by side,
  // which share nothing but the records, unchanged meanwhile.
  for (std::size_t i = 0; i < ixs.size(); ++i) {
    OpenIndex& ix = *ixs[i];
    const std::size_t k = ix.key.length(), e = k + 4;
    RecordBuffer keys;
    if (!keys.reserve(n * k)) raise(*site_, ErrorClass::fatal, "out of memory");
    char* held = keys.data();
    for_each_piece(n, kThreadedBuild, [&](std::size_t begin, std::size_t end) {
      for (std::size_t r = begin; r < end; ++r) ix.key.encode(records_.data() + r * rl, held + r * k);
    });
    ix.key_hash = held_key_hash(held, k, n);
    const std::vector<std::uint32_t> order = sort_keys(held, k, n);
    // The entries go in sorted order straight into the block the index takes.
    RecordBuffer entries;
    if (!entries.reserve(n * e)) raise(*site_, ErrorClass::fatal, "out of memory");
    for_each_piece(n, kThreadedBuild, [&](std::size_t begin, std::size_t end) {
      char* out = entries.data() + begin * e;
      for (std::size_t j = begin; j < end; ++j, out += e) {
        if (j + 16 < end) __builtin_prefetch(held + std::size_t{order[j + 16]} * k);
        std::memcpy(out, held + std::size_t{order[j]} * k, k);
        Index::put_recno(out + k, order[j] + 1);
      }
    });
    keys.release();
    ix.index.adopt(std::move(entries), n);
    ix.changes.clear();
    ix.change_count = 0;
    if (built) built(i);
  }
}

namespace {
// A tail may grow to this share of its body (and to kTailFloor bytes
// whatever the body) before the file is written anew with its changes in
// the body.
constexpr std::uint64_t kTailShare = 32;
constexpr std::uint64_t kTailFloor = 4096;

bool refused_by_permissions(int err) { return err == EACCES || err == EPERM || err == EROFS; }
}  // namespace

void TableState::write_index_file(OpenIndex& ix, const TableMark& mark) {
  if (!ix.key_hash) ix.key_hash = key_hash(ix.key);
  std::string step;
  if (int err = write_index(fs_, ix.path, ix.key, ix.index, *ix.key_hash, mark, ix.tail, step))
    raise_write_error(*site_, ix.file, ix.path, err, step);
  ix.whole = ix.stale_only = false;
  ix.changes.clear();
  ix.change_count = 0;
  ix.body_bytes = ix.index.size() * ix.index.entry_len();
}

void TableState::note_change(OpenIndex& ix, char kind, const char* key, std::uint32_t recno) {
  ix.key_hash.reset();
  ix.stale_only = false;
  if (ix.whole) return;
  add_change(ix.changes, kind, key, ix.key.length(), recno);
  ++ix.change_count;
  // Changes that would fold the file anyway are not kept one by one.
  if (ix.tail.bytes + ix.changes.size() > std::max(ix.body_bytes / kTailShare, kTailFloor)) {
    ix.whole = true;
    ix.changes.clear();
    ix.change_count = 0;
  }
}

void TableState::update_index_file(OpenIndex& ix, const TableMark& mark, bool table_changed) {
  const bool behind = ix.change_count > 0 || table_changed || ix.tail.mark.count != mark.count ||
                      ix.tail.mark.fingerprint != mark.fingerprint;
  const bool fold = ix.tail.end == 0 || ix.tail.bytes + ix.changes.size() + 96 >
                                            std::max(ix.body_bytes / kTailShare, kTailFloor);
  try {
    if (ix.whole || (behind && fold)) {
      write_index_file(ix, mark);
    } else if (behind) {
      if (int err = append_block(fs_, ix.path, ix.changes, ix.change_count, mark, ix.tail))
        raise_write_error(*site_, ix.file, ix.path, err, "writing " + whole_path(ix.path));
      ix.changes.clear();
      ix.change_count = 0;
    }
  } catch (const Error& e) {
    // A file that was only stale is rebuilt or checked again at the next
    // opening: in a directory the program may only read, that is no failure.
    const bool only_stale = ix.stale_only || (!table_changed && ix.change_count == 0 && !ix.whole);
    ix.file_identity.reset();
    if (!only_stale || !refused_by_permissions(e.report().os_error)) throw;
    return;
  }
  int err = 0;
  ix.file_identity.reset();
  if (auto f = fs_.open(ix.path, err); f)
    if (FileIdentity id; !f->identity(id)) ix.file_identity = id;
}

std::unique_ptr<TableState::OpenIndex> TableState::new_index(const std::string& file, const Key& key) {
  return std::make_unique<OpenIndex>(file, fs_.resolve(file), key);
}

bool TableState::take_file(OpenIndex& ix, const IndexHead& head, IndexTail& tail) {
  const TableMark& m = tail.mark;
  if (m.count == layout_.count) {
    // The state the file was last brought up to is the table's: proven by
    // the file's identity, or by the fingerprint of the bytes read.
    const bool proven = m.has_identity && identity_ && proves(m.identity, m.taken_at, *identity_);
    if (proven || m.fingerprint == fingerprint()) {
      if (apply_changes(ix.index, tail.changes) && ix.index.size() == layout_.count) {
        if (!tail.changed_entries) ix.key_hash = head.key_hash;
        tail.changes.clear();
        ix.tail = std::move(tail);
        ix.body_bytes = std::uint64_t{head.count} * ix.index.entry_len();
        return true;
      }
      ix.index.clear();
      return false;
    }
  }
  // The table changed since, but perhaps only in fields the key does not
  // use: the body, with no change after it, is checked entry by entry.
  if (!tail.changed_entries && head.count == layout_.count && head.key_hash == key_hash(ix.key) &&
      names_every_record(ix.index, layout_.count)) {
    ix.key_hash = head.key_hash;
    tail.changes.clear();
    ix.tail = std::move(tail);
    ix.body_bytes = std::uint64_t{head.count} * ix.index.entry_len();
    return true;
  }
  ix.index.clear();
  return false;
}

std::unique_ptr<TableState::OpenIndex> TableState::take_parked(const std::string& path, const std::optional<Key>& key) {
  for (auto it = parked_.begin(); it != parked_.end(); ++it) {
    OpenIndex& ix = **it;
    if (!same_name(ix.path, path) || (key && key->expression() != ix.key.expression())) continue;
    std::unique_ptr<OpenIndex> out = std::move(*it);
    parked_.erase(it);
    // Its file as this state left it, or it is read again (it may have
    // been rebuilt, replaced or removed meanwhile).
    int err = 0;
    auto f = fs_.open(path, err);
    FileIdentity now;
    if (!f || f->identity(now) || !out->file_identity || !out->file_identity->same_state(now)) return nullptr;
    return out;
  }
  return nullptr;
}

std::optional<ErrorReport> TableState::open_index(const IndexFile& spec) {
  const std::string path = fs_.resolve(spec.file);
  std::optional<Key> wanted;
  if (!spec.key.empty()) wanted = Key::parse(spec.key, layout_, *site_);
  remove_leftover(fs_, path);
  if (auto kept = take_parked(path, wanted)) {
    kept->file = spec.file;
    indexes_.push_back(std::move(kept));
    pos_version_ = ~0ull;
    return std::nullopt;
  }
  int err = 0;
  auto file = fs_.open(path, err);
  if (!file) return make_report(*site_, ErrorClass::open, "open error", spec.file, err);
  std::uint64_t size = 0;
  std::string start;
  if (!(err = file->size(size))) {
    start.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kIndexHeadMax)));
    std::size_t got = 0;
    err = file->read_at(0, start.data(), start.size(), got);
    start.resize(got);
  }
  if (err) return make_report(*site_, ErrorClass::open, "open error", spec.file, err);

  std::optional<Key> key = wanted;
  if (!key) {
    // Our own file names its fields for certain: one this table lacks is an
    // undefined identifier. A foreign file's text is only a guess.
    bool ours = false;
    if (auto expr = stored_expression(start, ours)) key = ours ? Key::parse(*expr, layout_, *site_) : Key::try_parse(*expr, layout_);
  }
  if (!key) raise(*site_, ErrorClass::data, "index file corrupted", spec.file);

  std::unique_ptr<OpenIndex> ix;
  for (auto it = preloaded_.begin(); it != preloaded_.end(); ++it) {
    if (it->first != spec.file || it->second.expression != key->expression()) continue;
    ix = std::move(it->second.index);  // read ahead, and it fits the table
    ix->file = spec.file;
    preloaded_.erase(it);
    break;
  }
  if (!ix) {
    ix = new_index(spec.file, *key);
    ix->path = path;
    bool loaded = false;
    if (auto head = read_head(start, size, ix->key)) {
      IndexTail tail;
      const bool body = load_index(*file, *head, size, ix->index, tail, err);
      if (err) return make_report(*site_, ErrorClass::open, "open error", spec.file, err);
      loaded = body && take_file(*ix, *head, tail);
    }
    if (FileIdentity id; !file->identity(id)) ix->file_identity = id;
    if (!loaded) {
      build(*ix);
      ix->whole = ix->stale_only = true;
      ix->tail = IndexTail{};
    }
  }
  file.reset();
  indexes_.push_back(std::move(ix));
  pos_version_ = ~0ull;
  return std::nullopt;
}

std::unique_ptr<TableState::OpenIndex> TableState::read_fitting(const std::string& file, const Key& key,
                                                                std::uint64_t print) const {
  int err = 0;
  auto f = fs_.open(fs_.resolve(file), err);
  std::uint64_t size = 0;
  if (!f || f->size(size)) return nullptr;
  std::string start(static_cast<std::size_t>(std::min<std::uint64_t>(size, kIndexHeadMax)), '\0');
  std::size_t got = 0;
  if (f->read_at(0, start.data(), start.size(), got)) return nullptr;
  start.resize(got);
  auto head = read_head(start, size, key);
  if (!head) return nullptr;
  auto ix = std::make_unique<OpenIndex>(file, fs_.resolve(file), key);
  IndexTail tail;
  if (!load_index(*f, *head, size, ix->index, tail, err) || err) return nullptr;
  const TableMark& m = tail.mark;
  const bool proven = m.has_identity && identity_ && proves(m.identity, m.taken_at, *identity_);
  if (m.count != layout_.count || !(proven || m.fingerprint == print)) return nullptr;
  if (!apply_changes(ix->index, tail.changes) || ix->index.size() != layout_.count) return nullptr;
  if (!tail.changed_entries) ix->key_hash = head->key_hash;
  tail.changes.clear();
  ix->tail = std::move(tail);
  ix->body_bytes = std::uint64_t{head->count} * ix->index.entry_len();
  if (FileIdentity id; !f->identity(id)) ix->file_identity = id;
  return ix;
}

void TableState::preload_indexes(const std::vector<IndexFile>& specs) {
  preloaded_.clear();
  if (!fs_.concurrent() || layout_.count < kThreadedBuild || specs.size() < 2) return;
  std::vector<std::optional<Key>> keys;
  std::size_t wanted = 0;
  for (const auto& spec : specs) {
    keys.push_back(spec.key.empty() ? std::nullopt : Key::try_parse(spec.key, layout_));
    // One kept from before is not read again.
    const std::string path = fs_.resolve(spec.file);
    for (const auto& ix : parked_)
      if (keys.back() && same_name(ix->path, path) && ix->key.expression() == keys.back()->expression()) keys.back().reset();
    if (keys.back()) ++wanted;
  }
  if (wanted < 2) return;
  const std::uint64_t print = fingerprint();
  std::vector<std::unique_ptr<OpenIndex>> got(specs.size());
  // Nothing here throws: a file that is missing, damaged or stale is left
  // to open_index, which reports or rebuilds it.
  for_each_index(specs.size(), true, [&](std::size_t i) {
    if (!keys[i]) return;
    try {
      got[i] = read_fitting(specs[i].file, *keys[i], print);
    } catch (...) {
      got[i].reset();
    }
  });
  for (std::size_t i = 0; i < specs.size(); ++i)
    if (got[i]) preloaded_.emplace_back(specs[i].file, Preloaded{keys[i]->expression(), std::move(got[i])});
}

void TableState::build_index(std::string_view expr, const std::string& file) {
  build_indexes({IndexFile(file, std::string(expr))});
}

void TableState::build_indexes(const std::vector<IndexFile>& files) {
  std::vector<Key> keys;
  for (const auto& f : files) keys.push_back(Key::parse(f.key, layout_, *site_));
  // The indexes closed here get what they owe their files first.
  const TableMark m = mark(false);
  for (auto& ix : indexes_) update_index_file(*ix, m, changed_);
  indexes_.clear();
  parked_.clear();
  std::vector<std::unique_ptr<OpenIndex>> built;
  std::vector<OpenIndex*> raw;
  for (std::size_t i = 0; i < files.size(); ++i) {
    built.push_back(new_index(files[i].file, keys[i]));
    raw.push_back(built.back().get());
  }
  // Each file is flushed before it is renamed into place; on a file system
  // that allows it an index goes out on a thread of its own as soon as it
  // is built, while the next one is built.
  std::vector<std::exception_ptr> failed(built.size());
  const TableMark now = mark(false);
  auto write = [&](std::size_t i) {
    try {
      write_index_file(*built[i], now);
    } catch (...) {
      failed[i] = std::current_exception();
    }
  };
  std::vector<std::thread> writers;
  auto join = [&writers] {
    for (auto& w : writers) w.join();
    writers.clear();
  };
  try {
    build(raw, [&](std::size_t i) {
      if (fs_.concurrent() && layout_.count >= kThreadedBuild && i + 1 < built.size()) {
        try {
          writers.emplace_back(write, i);
          return;
        } catch (const std::system_error&) {
        }
      }
      write(i);
    });
  } catch (...) {
    join();
    throw;
  }
  join();
  // The indexes up to the first that could not be written stay open, as
  // when they are written one after the other.
  for (std::size_t i = 0; i < built.size(); ++i) {
    if (failed[i]) {
      pos_version_ = ~0ull;
      std::rethrow_exception(failed[i]);
    }
    indexes_.push_back(std::move(built[i]));
  }
  pos_version_ = ~0ull;
  go_top();
}

void TableState::reindex() {
  std::vector<OpenIndex*> raw;
  for (auto& ix : indexes_) raw.push_back(ix.get());
  build(raw);
  const TableMark m = mark(false);
  for (auto& ix : indexes_) write_index_file(*ix, m);
  pos_version_ = ~0ull;
}

// --- appending in bulk

void TableState::append_texts(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return;
  require_writable();
  std::vector<int> fields;
  for (const auto& n : names) fields.push_back(typed_field(n, 'C'));
  std::string bytes;
  bytes.reserve(rows.size() * layout_.record_len);
  for (const auto& row : rows) {
    const std::size_t at = bytes.size();
    bytes += blank_;
    for (std::size_t i = 0; i < fields.size() && i < row.size(); ++i) {
      const auto f = static_cast<std::size_t>(fields[i]);
      const std::size_t len = static_cast<std::size_t>(layout_.fields[f].len);
      std::memcpy(bytes.data() + at + layout_.offsets[f], row[i].data(), std::min(len, row[i].size()));
    }
  }
  append_image(bytes.data(), static_cast<std::uint32_t>(rows.size()), false);
}

// --- pack and sort

std::string TableState::new_header(std::uint32_t count) const {
  Layout l = layout_;
  l.count = count;
  l.version = static_cast<std::uint8_t>(0x03 | (l.version & 0x80));
  std::string h = header_;
  std::memcpy(h.data(), header_start(l, Date::today()).data(), 12);
  if (h[29] == 0) h[29] = static_cast<char>(kCodePage437);
  return h;
}

void TableState::pack() { pack_without(0); }

void TableState::delete_and_pack() {
  if (on_record()) pack_without(recno_);
}

void TableState::pack_without(std::uint32_t gone) {
  const std::size_t rl = layout_.record_len;
  const std::uint32_t count = layout_.count;
  // The records that go, highest first: `gone` and those marked deleted,
  // which are looked for only when some may be marked.
  if (!marked_) {
    std::uint32_t n = 0;
    for (std::uint32_t r = 1; r <= count; ++r) n += record_at(r)[0] == '*';
    marked_ = n;
  }
  std::vector<std::uint32_t> removed;
  if (*marked_ == 0) {
    if (gone >= 1 && gone <= count) removed.push_back(gone);
  } else {
    for (std::uint32_t r = count; r >= 1; --r)
      if (r == gone || record_at(r)[0] == '*') removed.push_back(r);
  }
  if (removed.empty()) {
    go_top();
    return;
  }
  const auto live = static_cast<std::uint32_t>(count - removed.size());
  // The runs of records that stay, [first, end) in record numbers.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  std::uint32_t from = 1;
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
    if (*it > from) runs.emplace_back(from, *it);
    from = *it + 1;
  }
  if (from <= count) runs.emplace_back(from, count + 1);

  require_writable();
  // The packed table is written as a new file and renamed over the old one,
  // so a crash leaves either the whole old table or the whole packed one.
  // The records that stay go out in runs, as they lie in memory.
  FileReplacement out(fs_, path_);
  std::string head = new_header(live);
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  for (std::size_t i = 0; !err && i < runs.size(); ++i)
    err = out.write(record_at(runs[i].first), std::size_t{runs[i].second - runs[i].first} * rl);
  if (!err) err = out.write(&kEndOfData, 1);
  if (!err) err = out.commit();
  // Until the new file is in place the old one is as it was: the record
  // to delete was never marked in it.
  if (err) fail_write(err, out.failed_step());

  file_ = out.release();
  lock_held_ = false;  // the old file's lock went with it
  header_ = head;
  // A few records packed away are a few changes of each index: the entry
  // goes, the numbers above it move down; the keys stay as they are. The
  // file gets the same changes in its next block. Big indexes do it side
  // by side; they share nothing but the records, which stay as they are
  // meanwhile.
  constexpr std::size_t kFewPackedAway = 8;
  const bool few = removed.size() <= kFewPackedAway;
  if (few) {
    std::vector<std::exception_ptr> failed(indexes_.size());
    for_each_index(indexes_.size(), count >= kThreadedBuild, [&](std::size_t i) {
      OpenIndex& ix = *indexes_[i];
      try {
        std::vector<char> key(ix.key.length());
        for (std::uint32_t r : removed) {
          ix.key.encode(record_at(r), key.data());
          if (!ix.index.pack_out(key.data(), r)) raise(*site_, ErrorClass::data, "index file corrupted", ix.file);
          note_change(ix, kPackOut, key.data(), r);
        }
      } catch (...) {
        failed[i] = std::current_exception();
      }
    });
    for (auto& f : failed)
      if (f) std::rethrow_exception(f);
  }
  // renumbered[r]: the number record r gets, 0 for one packed away.
  std::vector<std::uint32_t> renumbered(few ? 0 : std::size_t{count} + 1, 0);
  std::uint32_t to = 1;
  for (const auto& [first, end] : runs) {
    if (to != first) std::memmove(record_at(to), record_at(first), std::size_t{end - first} * rl);
    if (!few)
      for (std::uint32_t r = first; r < end; ++r) renumbered[r] = to + (r - first);
    to += end - first;
  }
  layout_.count = live;
  // The records before the first one packed away kept their bytes, and the
  // pieces of the fingerprint over them hold.
  const std::size_t moved_from = std::size_t{removed.back() - 1} * rl;
  print_.changed(moved_from, std::size_t{count} * rl);
  lookup_ = {};
  marked_ = 0;
  touched();
  // Many packed away: each index is its old entries less the packed ones,
  // renumbered, in one pass (no key is sorted again), and its file is
  // written anew.
  if (!few) {
    for (auto& ix : indexes_) {
      const std::size_t k = ix->index.key_len(), e = ix->index.entry_len();
      RecordBuffer entries;
      if (!entries.reserve(std::size_t{live} * e)) raise(*site_, ErrorClass::fatal, "out of memory");
      std::size_t kept = 0;
      for (Index::Pos p = ix->index.begin(); p != ix->index.end(); p = ix->index.next(p)) {
        const std::uint32_t old = ix->index.recno(p);
        if (old == 0 || old >= renumbered.size()) raise(*site_, ErrorClass::data, "index file corrupted", ix->file);
        if (const std::uint32_t r = renumbered[old]; r && kept < live) {
          char* at = entries.data() + kept++ * e;
          std::memcpy(at, ix->index.entry(p), k);
          Index::put_recno(at + k, r);
        }
      }
      ix->index.adopt(std::move(entries), kept);
      ix->key_hash.reset();
      ix->whole = true;
      ix->stale_only = false;
      ix->changes.clear();
      ix->change_count = 0;
    }
  }
  pos_version_ = ~0ull;
  go_top();
}

// --- looking up by a field's bytes

std::uint32_t TableState::value_hash(int field, std::uint32_t r) const {
  const FieldInfo& f = info_[static_cast<std::size_t>(field)];
  return static_cast<std::uint32_t>(hash64(records_.data() + std::size_t{r - 1} * layout_.record_len + f.offset, f.len) >> 32);
}

std::vector<std::uint32_t> TableState::records_with(int field, std::string_view value) {
  const FieldInfo& f = info_[static_cast<std::size_t>(field)];
  std::vector<std::uint32_t> out;
  if (value.size() != f.len) return out;
  // Appended records beyond what the order covers count as unsorted; when
  // they grow to a sixteenth of the table, the order is made anew.
  if (lookup_.field != field || lookup_.covered > layout_.count ||
      layout_.count - lookup_.covered > std::max<std::uint32_t>(64, lookup_.covered / 16)) {
    const std::uint32_t n = layout_.count;
    std::vector<char> keys(std::size_t{n} * 4);
    for (std::uint32_t r = 1; r <= n; ++r) {
      const std::uint32_t h = value_hash(field, r);
      char* k = keys.data() + std::size_t{r - 1} * 4;
      k[0] = static_cast<char>(h >> 24);
      k[1] = static_cast<char>(h >> 16);
      k[2] = static_cast<char>(h >> 8);
      k[3] = static_cast<char>(h);
    }
    lookup_.order = sort_keys(keys.data(), 4, n);
    for (auto& r : lookup_.order) ++r;  // positions to record numbers
    lookup_.field = field;
    lookup_.covered = n;
  }
  const std::uint32_t h = static_cast<std::uint32_t>(hash64(value.data(), value.size()) >> 32);
  auto first = std::lower_bound(lookup_.order.begin(), lookup_.order.end(), h,
                                [&](std::uint32_t r, std::uint32_t want) { return value_hash(field, r) < want; });
  auto matches = [&](std::uint32_t r) {
    return std::memcmp(records_.data() + std::size_t{r - 1} * layout_.record_len + f.offset, value.data(), f.len) == 0;
  };
  for (auto it = first; it != lookup_.order.end() && value_hash(field, *it) == h; ++it)
    if (matches(*it)) out.push_back(*it);
  for (std::uint32_t r = lookup_.covered + 1; r <= layout_.count; ++r)
    if (matches(r)) out.push_back(r);
  return out;
}

void TableState::sort_to(const std::string& target, const std::vector<std::string>& key_fields) {
  std::vector<int> fields;
  for (const auto& name : key_fields) {
    fields.push_back(field(name));
    const FieldDef& f = layout_.fields[static_cast<std::size_t>(fields.back())];
    if (kept_as_bytes(f)) refuse_field(f);
  }
  const Key key = Key::of_fields(fields, layout_);
  if (same_name(fs_.resolve(target), path_)) raise(*site_, ErrorClass::data, "file already open", target);

  // The records that pass the filter, in the controlling order; the
  // position is put back afterwards.
  const std::uint32_t saved = recno_;
  const bool saved_eof = eof_, saved_bof = bof_, saved_found = found_;
  std::vector<std::uint32_t> picked;
  for (std::uint32_t r = first_in_order(); r; r = next_in_order(r))
    if (passes(r)) picked.push_back(r);
  recno_ = saved;
  eof_ = saved_eof;
  bof_ = saved_bof;
  found_ = saved_found;

  const std::size_t k = key.length();
  std::vector<char> keys(picked.size() * k);
  for (std::size_t i = 0; i < picked.size(); ++i) key.encode(record_at(picked[i]), keys.data() + i * k);
  std::vector<std::uint32_t> order = sort_keys(keys.data(), k, picked.size());
  keys = {};
  for (std::uint32_t& i : order) i = picked[i];
  copy_to(target, order);
}

void TableState::copy_to(const std::string& target, const std::vector<std::uint32_t>& records) {
  const std::string target_path = fs_.resolve(target);
  if (same_name(target_path, path_)) raise(*site_, ErrorClass::data, "file already open", target);
  for (std::uint32_t r : records)
    if (r < 1 || r > layout_.count) raise(*site_, ErrorClass::data, "record out of range", target);
  FileReplacement out(fs_, target_path);
  std::string head = new_header(static_cast<std::uint32_t>(records.size()));
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  // Records are gathered in sorted order, which is random in memory: a
  // chunk at a time, with the records a few steps ahead already requested.
  const std::size_t rl = layout_.record_len;
  const std::size_t per_chunk = std::max<std::size_t>(1, (64 << 10) / rl);
  std::vector<char> chunk(per_chunk * rl);
  for (std::size_t i = 0; !err && i < records.size();) {
    std::size_t n = std::min(per_chunk, records.size() - i);
    for (std::size_t j = 0; j < n; ++j, ++i) {
      if (i + 16 < records.size()) __builtin_prefetch(record_at(records[i + 16]));
      std::memcpy(chunk.data() + j * rl, record_at(records[i]), rl);
    }
    err = out.write(chunk.data(), n * rl);
  }
  if (!err) err = out.write(&kEndOfData, 1);
  if (!err) err = out.commit();
  if (err) raise_write_error(*site_, target, target_path, err, out.failed_step());
}

}  // namespace detail
}  // namespace veldora::table
