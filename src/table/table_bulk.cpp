// The operations of Table that go over the whole table at once: creating,
// index files, pack and sort.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "table/file_replacement.h"
#include "table/index_file.h"
#include "table/key_sort.h"
#include "table/little_endian.h"
#include "table/table.h"

namespace veldora::table {

std::unique_ptr<Table> Table::create(FileSystem& fs, const std::string& name, const std::vector<FieldDef>& fields,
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
  Opened o = open(fs, name, site);
  if (!o.table) throw Error(o.error ? *o.error : make_report(site, ErrorClass::open, "open error", name, 0));
  return std::move(o.table);
}

// --- index files

std::uint64_t Table::key_hash(const Key& key) const {
  return table_key_hash(key, records_.data(), layout_.record_len, layout_.count);
}

void Table::build(OpenIndex& ix) const {
  const std::size_t k = ix.key.length();
  const std::size_t n = layout_.count;
  std::vector<char> keys(n * k);
  for (std::size_t r = 0; r < n; ++r) ix.key.encode(records_.data() + r * layout_.record_len, keys.data() + r * k);
  std::vector<std::uint32_t> order = sort_keys(keys.data(), k, n);
  ix.index.clear();
  for (std::uint32_t i : order) ix.index.append_sorted(keys.data() + std::size_t{i} * k, i + 1);
}

void Table::write_index_file(OpenIndex& ix) {
  std::string step;
  if (int err = write_index(fs_, ix.path, ix.key, ix.index, key_hash(ix.key), step))
    raise_write_error(*site_, ix.file, ix.path, err, step);
  ix.dirty = ix.stale_only = false;
}

std::optional<ErrorReport> Table::open_index(const IndexFile& spec) {
  const std::string path = fs_.resolve(spec.file);
  remove_leftover(fs_, path);
  int err = 0;
  auto file = fs_.open(path, err);
  if (!file) return make_report(*site_, ErrorClass::open, "open error", spec.file, err);
  std::uint64_t size = 0;
  std::string bytes;
  if (!(err = file->size(size))) {
    bytes.resize(size);
    std::size_t got = 0;
    err = file->read_at(0, bytes.data(), bytes.size(), got);
    bytes.resize(got);
  }
  if (err) return make_report(*site_, ErrorClass::open, "open error", spec.file, err);
  file.reset();

  std::optional<Key> key;
  if (!spec.key.empty()) {
    key = Key::parse(spec.key, layout_, *site_);
  } else {
    // Our own file names its fields for certain: one this table lacks is an
    // undefined identifier. A foreign file's text is only a guess.
    bool ours = false;
    if (auto expr = stored_expression(bytes, ours)) key = ours ? Key::parse(*expr, layout_, *site_) : Key::try_parse(*expr, layout_);
  }
  if (!key) raise(*site_, ErrorClass::data, "index file corrupted", spec.file);

  auto ix = std::unique_ptr<OpenIndex>(new OpenIndex{spec.file, path, *key, Index(key->length()), false, false, {}});
  if (!load_index(bytes, ix->key, layout_.count, key_hash(ix->key), ix->index)) {
    build(*ix);
    ix->dirty = ix->stale_only = true;
  }
  indexes_.push_back(std::move(ix));
  return std::nullopt;
}

void Table::build_index(std::string_view expr, const std::string& file) {
  Key key = Key::parse(expr, layout_, *site_);
  for (auto& ix : indexes_)
    if (ix->dirty) write_index_file(*ix);
  indexes_.clear();
  auto ix = std::unique_ptr<OpenIndex>(new OpenIndex{file, fs_.resolve(file), key, Index(key.length()), false, false, {}});
  build(*ix);
  write_index_file(*ix);
  indexes_.push_back(std::move(ix));
  go_top();
}

void Table::reindex() {
  for (auto& ix : indexes_) {
    build(*ix);
    write_index_file(*ix);
  }
}

// --- appending in bulk

void Table::append_texts(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return;
  require_writable();
  std::vector<int> fields;
  for (const auto& n : names) fields.push_back(typed_field(n, 'C'));
  std::string bytes;
  bytes.reserve(rows.size() * layout_.record_len);
  for (const auto& row : rows) {
    std::string rec(blank_);
    for (std::size_t i = 0; i < fields.size() && i < row.size(); ++i) {
      const auto f = static_cast<std::size_t>(fields[i]);
      const std::size_t len = static_cast<std::size_t>(layout_.fields[f].len);
      std::memcpy(rec.data() + layout_.offsets[f], row[i].data(), std::min(len, row[i].size()));
    }
    bytes += rec;
  }
  append_bytes(bytes.data(), static_cast<std::uint32_t>(rows.size()));
}

// --- pack and sort

std::string Table::new_header(std::uint32_t count) const {
  Layout l = layout_;
  l.count = count;
  l.version = static_cast<std::uint8_t>(0x03 | (l.version & 0x80));
  std::string h = header_;
  std::memcpy(h.data(), header_start(l, Date::today()).data(), 12);
  if (h[29] == 0) h[29] = static_cast<char>(kCodePage437);
  return h;
}

void Table::pack() {
  const std::size_t rl = layout_.record_len;
  std::uint32_t live = 0;
  for (std::uint32_t r = 1; r <= layout_.count; ++r)
    if (record_at(r)[0] != '*') ++live;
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
    if (record_at(r)[0] != '*') err = out.write(record_at(r), rl);
  if (!err) err = out.write(&kEndOfData, 1);
  if (!err) err = out.commit();
  if (err && !out.committed()) fail_write(err, out.failed_step());

  // The new file is in place: memory follows it even if the last step failed.
  file_ = out.release();
  header_ = head;
  // renumbered[r]: the number record r gets, 0 for one packed away.
  std::vector<std::uint32_t> renumbered(std::size_t{layout_.count} + 1, 0);
  std::uint32_t to = 1;
  for (std::uint32_t r = 1; r <= layout_.count; ++r) {
    if (record_at(r)[0] == '*') continue;
    if (to != r) std::memcpy(record_at(to), record_at(r), rl);
    renumbered[r] = to++;
  }
  layout_.count = live;
  changed_ = true;
  // The records that stay keep their keys and their order, so each index is
  // its old entries less the packed ones, renumbered: no key is sorted again.
  for (auto& ix : indexes_) {
    Index packed(ix->index.key_len());
    for (Index::Pos p = ix->index.begin(); p != ix->index.end(); p = ix->index.next(p))
      if (const std::uint32_t r = renumbered[ix->index.recno(p)]) packed.append_sorted(ix->index.entry(p), r);
    ix->index = std::move(packed);
    ix->dirty = true;
    ix->stale_only = false;
  }
  pos_version_ = ~0ull;
  go_top();
  if (err) fail_write(err, out.failed_step());
}

void Table::sort_to(const std::string& target, const std::vector<std::string>& key_fields) {
  std::vector<int> fields;
  for (const auto& f : key_fields) fields.push_back(field(f));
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

}  // namespace veldora::table
