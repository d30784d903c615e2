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
#include "table/key_sort.h"
#include "table/little_endian.h"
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

void TableState::build(const std::vector<OpenIndex*>& ixs) const {
  const std::size_t n = layout_.count, rl = layout_.record_len;
  // Every key of every index in one pass over the records.
  std::vector<RecordBuffer> keys(ixs.size());
  for (std::size_t i = 0; i < ixs.size(); ++i)
    if (!keys[i].reserve(n * ixs[i]->key.length())) raise(*site_, ErrorClass::fatal, "out of memory");
  for (std::size_t r = 0; r < n; ++r) {
    const char* rec = records_.data() + r * rl;
    for (std::size_t i = 0; i < ixs.size(); ++i) {
      const std::size_t k = ixs[i]->key.length();
      ixs[i]->key.encode(rec, keys[i].data() + r * k);
    }
  }
  auto finish = [&](std::size_t i) {
    OpenIndex& ix = *ixs[i];
    const std::size_t k = ix.key.length(), e = k + 4;
    const char* held = keys[i].data();
    ix.key_hash = held_key_hash(held, k, n);
    const std::vector<std::uint32_t> order = sort_keys(held, k, n);
    // The entries go in sorted order straight into the block the index takes.
    RecordBuffer entries;
    if (!entries.reserve(n * e)) raise(*site_, ErrorClass::fatal, "out of memory");
    char* out = entries.data();
    for (std::size_t j = 0; j < n; ++j, out += e) {
      if (j + 16 < n) __builtin_prefetch(held + std::size_t{order[j + 16]} * k);
      std::memcpy(out, held + std::size_t{order[j]} * k, k);
      Index::put_recno(out + k, order[j] + 1);
    }
    keys[i].release();
    ix.index.adopt(std::move(entries), n);
    ix.print_stale = false;
  };
  // Big indexes are sorted side by side; they share nothing but the
  // records, which stay as they are meanwhile.
  std::vector<std::exception_ptr> failed(ixs.size());
  for_each_index(ixs.size(), n >= kThreadedBuild, [&](std::size_t i) {
    try {
      finish(i);
    } catch (...) {
      failed[i] = std::current_exception();
    }
  });
  for (auto& f : failed)
    if (f) std::rethrow_exception(f);
}

void TableState::write_index_file(OpenIndex& ix) {
  if (!ix.key_hash) ix.key_hash = key_hash(ix.key);
  std::string step;
  if (int err = write_index(fs_, ix.path, ix.key, ix.index, *ix.key_hash, fingerprint(), step))
    raise_write_error(*site_, ix.file, ix.path, err, step);
  ix.dirty = ix.stale_only = ix.print_stale = false;
}

void TableState::write_dirty_indexes() {
  for (auto& ix : indexes_)
    if (ix->dirty) write_index_file(*ix);
}

std::unique_ptr<TableState::OpenIndex> TableState::new_index(const std::string& file, const Key& key) {
  auto ix = std::make_unique<OpenIndex>(
      OpenIndex{file, fs_.resolve(file), key, Index(key.length()), false, false, false, {}, {}});
  return ix;
}

std::optional<ErrorReport> TableState::open_index(const IndexFile& spec) {
  const std::string path = fs_.resolve(spec.file);
  remove_leftover(fs_, path);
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

  std::optional<Key> key;
  if (!spec.key.empty()) {
    key = Key::parse(spec.key, layout_, *site_);
  } else {
    // Our own file names its fields for certain: one this table lacks is an
    // undefined identifier. A foreign file's text is only a guess.
    bool ours = false;
    if (auto expr = stored_expression(start, ours)) key = ours ? Key::parse(*expr, layout_, *site_) : Key::try_parse(*expr, layout_);
  }
  if (!key) raise(*site_, ErrorClass::data, "index file corrupted", spec.file);

  auto ix = new_index(spec.file, *key);
  ix->path = path;
  bool loaded = false;
  for (auto it = preloaded_.begin(); it != preloaded_.end(); ++it) {
    if (it->first != spec.file || it->second.expression != ix->key.expression()) continue;
    ix->index = std::move(it->second.index);
    ix->key_hash = it->second.key_hash;
    preloaded_.erase(it);
    loaded = true;
    break;
  }
  if (loaded) {
    // Read ahead, and the table's bytes are the ones it was written for.
  } else if (auto head = read_head(start, size, ix->key); head && head->count == layout_.count) {
    // The same table bytes as when the file was written: its entries are
    // the ones the table needs. Else the keys may still be the same (a
    // field outside the key changed); then the entries are checked in full.
    const bool same_table = head->fingerprint == fingerprint();
    if (same_table || head->key_hash == key_hash(ix->key)) {
      loaded = load_entries(*file, *head, !same_table, ix->index, err);
      if (err) return make_report(*site_, ErrorClass::open, "open error", spec.file, err);
      if (loaded) {
        ix->key_hash = head->key_hash;
        ix->print_stale = !same_table;
      }
    }
  }
  file.reset();
  if (!loaded) {
    build(*ix);
    ix->dirty = ix->stale_only = true;
  }
  indexes_.push_back(std::move(ix));
  pos_version_ = ~0ull;
  return std::nullopt;
}

std::optional<TableState::Preloaded> TableState::read_fitting(const std::string& file, const Key& key) const {
  int err = 0;
  auto f = fs_.open(fs_.resolve(file), err);
  std::uint64_t size = 0;
  if (!f || f->size(size)) return std::nullopt;
  std::string start(static_cast<std::size_t>(std::min<std::uint64_t>(size, kIndexHeadMax)), '\0');
  std::size_t got = 0;
  if (f->read_at(0, start.data(), start.size(), got)) return std::nullopt;
  start.resize(got);
  auto head = read_head(start, size, key);
  if (!head || head->count != layout_.count || !print_ || head->fingerprint != *print_) return std::nullopt;
  Preloaded p{key.expression(), Index(key.length()), head->key_hash};
  if (!load_entries(*f, *head, false, p.index, err) || err) return std::nullopt;
  return p;
}

void TableState::preload_indexes(const std::vector<IndexFile>& specs) {
  preloaded_.clear();
  if (!fs_.concurrent() || layout_.count < kThreadedBuild || specs.size() < 2) return;
  fingerprint();
  std::vector<std::optional<Key>> keys;
  for (const auto& spec : specs) keys.push_back(spec.key.empty() ? std::nullopt : Key::try_parse(spec.key, layout_));
  std::vector<std::optional<Preloaded>> got(specs.size());
  // Nothing here throws: a file that is missing, damaged or stale is left
  // to open_index, which reports or rebuilds it.
  for_each_index(specs.size(), true, [&](std::size_t i) {
    if (!keys[i]) return;
    try {
      got[i] = read_fitting(specs[i].file, *keys[i]);
    } catch (...) {
      got[i].reset();
    }
  });
  for (std::size_t i = 0; i < specs.size(); ++i)
    if (got[i]) preloaded_.emplace_back(specs[i].file, std::move(*got[i]));
}

void TableState::build_index(std::string_view expr, const std::string& file) {
  build_indexes({IndexFile(file, std::string(expr))});
}

void TableState::build_indexes(const std::vector<IndexFile>& files) {
  std::vector<Key> keys;
  for (const auto& f : files) keys.push_back(Key::parse(f.key, layout_, *site_));
  write_dirty_indexes();
  indexes_.clear();
  std::vector<std::unique_ptr<OpenIndex>> built;
  std::vector<OpenIndex*> raw;
  for (std::size_t i = 0; i < files.size(); ++i) {
    built.push_back(new_index(files[i].file, keys[i]));
    raw.push_back(built.back().get());
  }
  build(raw);
  // Each file is flushed before it is renamed into place; on a file system
  // that allows it the files go out side by side, so their flushes overlap.
  std::vector<std::exception_ptr> failed(built.size());
  for_each_index(built.size(), fs_.concurrent(), [&](std::size_t i) {
    try {
      write_index_file(*built[i]);
    } catch (...) {
      failed[i] = std::current_exception();
    }
  });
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
  for (auto& ix : indexes_) write_index_file(*ix);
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
  auto stays = [&](std::uint32_t r) { return r != gone && record_at(r)[0] != '*'; };
  std::uint32_t live = 0;
  for (std::uint32_t r = 1; r <= layout_.count; ++r)
    if (stays(r)) ++live;
  if (live == layout_.count) {
    go_top();
    return;
  }
  require_writable();
  // The packed table is written as a new file and renamed over the old one,
  // so a crash leaves either the whole old table or the whole packed one.
  FileReplacement out(fs_, path_);
  std::string head = new_header(live);
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  for (std::uint32_t r = 1; !err && r <= layout_.count; ++r)
    if (stays(r)) err = out.write(record_at(r), rl);
  if (!err) err = out.write(&kEndOfData, 1);
  if (!err) err = out.commit();
  // Until the new file is in place the old one is as it was: the record
  // to delete was never marked in it.
  if (err) fail_write(err, out.failed_step());

  file_ = out.release();
  header_ = head;
  // renumbered[r]: the number record r gets, 0 for one packed away.
  std::vector<std::uint32_t> renumbered(std::size_t{layout_.count} + 1, 0);
  std::uint32_t to = 1;
  for (std::uint32_t r = 1; r <= layout_.count; ++r) {
    if (!stays(r)) continue;
    if (to != r) std::memcpy(record_at(to), record_at(r), rl);
    renumbered[r] = to++;
  }
  layout_.count = live;
  touched();
  // The records that stay keep their keys and their order, so each index is
  // its old entries less the packed ones, renumbered: no key is sorted again.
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
    ix->print_stale = false;
    ix->dirty = true;
    ix->stale_only = false;
  }
  pos_version_ = ~0ull;
  go_top();
}

void TableState::sort_to(const std::string& target, const std::vector<std::string>& key_fields) {
  std::vector<int> fields;
  for (const auto& name : key_fields) {
    fields.push_back(field(name));
    const FieldDef& f = layout_.fields[static_cast<std::size_t>(fields.back())];
    if (kept_as_bytes(f)) refuse_field(f);
  }
  const Key key = Key::of_fields(fields, layout_);
  const std::string target_path = fs_.resolve(target);
  if (same_name(target_path, path_)) raise(*site_, ErrorClass::data, "file already open", target);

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

  FileReplacement out(fs_, target_path);
  std::string head = new_header(static_cast<std::uint32_t>(picked.size()));
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  // Records are gathered in sorted order, which is random in memory: a
  // chunk at a time, with the records a few steps ahead already requested.
  const std::size_t rl = layout_.record_len;
  const std::size_t per_chunk = std::max<std::size_t>(1, (64 << 10) / rl);
  std::vector<char> chunk(per_chunk * rl);
  for (std::size_t i = 0; !err && i < order.size();) {
    std::size_t n = std::min(per_chunk, order.size() - i);
    for (std::size_t j = 0; j < n; ++j, ++i) {
      if (i + 16 < order.size()) __builtin_prefetch(record_at(picked[order[i + 16]]));
      std::memcpy(chunk.data() + j * rl, record_at(picked[order[i]]), rl);
    }
    err = out.write(chunk.data(), n * rl);
  }
  if (!err) err = out.write(&kEndOfData, 1);
  if (!err) err = out.commit();
  if (err) raise_write_error(*site_, target, target_path, err, out.failed_step());
}

}  // namespace detail
}  // namespace veldora::table
