#include "table/index_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "table/file_replacement.h"
#include "table/hash.h"
#include "table/little_endian.h"

namespace veldora::table {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'D', 'I', 'D', 'X', 0x1A, 0x02};
constexpr std::size_t kFixed = 56;
constexpr std::size_t kMaxExpression = 4096;
constexpr std::size_t kPrintAt = 40;  // the fingerprint, then the header hash
constexpr std::uint64_t kBodySeed = 0xB0D;
static_assert(kIndexHeadMax == kFixed + kMaxExpression);

// The header hash covers the first 48 bytes and the expression.
std::uint64_t header_sum(const char* head, const char* expr, std::size_t expr_len) {
  Hash64 h(0x1DE);
  h.add(head, 48);
  h.add(expr, expr_len);
  return h.value();
}

bool our_header(std::string_view file, std::size_t& expr_len) {
  if (file.size() < kFixed || std::memcmp(file.data(), kMagic, 8) != 0) return false;
  expr_len = get_u32(file.data() + 8);
  if (expr_len == 0 || expr_len > kMaxExpression || kFixed + expr_len > file.size()) return false;
  return get_le<std::uint64_t>(file.data() + 48) == header_sum(file.data(), file.data() + kFixed, expr_len);
}

bool expression_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
         c == ' ';
}

// Ascending and naming each record 1..n once.
bool ordered_permutation(const char* e, std::size_t entry_len, std::uint32_t n) {
  std::vector<bool> seen(std::size_t{n} + 1, false);
  for (std::uint32_t i = 0; i < n; ++i) {
    const char* p = e + std::size_t{i} * entry_len;
    const std::uint32_t r = Index::get_recno(p + entry_len - 4);
    if (r == 0 || r > n || seen[r]) return false;
    if (i > 0 && std::memcmp(p - entry_len, p, entry_len) >= 0) return false;
    seen[r] = true;
  }
  return true;
}

}  // namespace

int read_hashed(File& file, std::uint64_t offset, char* out, std::size_t n, std::size_t& got, Hash64& hash) {
  // Small enough to stay in the cache between the read and the hash.
  constexpr std::size_t kPiece = 256 << 10;
  got = 0;
  while (got < n) {
    const std::size_t want = std::min(kPiece, n - got);
    std::size_t here = 0;
    if (int err = file.read_at(offset + got, out + got, want, here)) return err;
    hash.add(out + got, here);
    got += here;
    if (here < want) break;
  }
  return 0;
}

std::uint64_t held_key_hash(const char* keys, std::size_t key_len, std::size_t n) {
  return hash64(keys, key_len * n, key_len);
}

std::uint64_t table_key_hash(const Key& key, const char* records, std::size_t record_len, std::uint32_t count) {
  const std::size_t k = key.length();
  Hash64 h(k);
  // Keys are gathered a few thousand at a time so the hash runs over long spans.
  constexpr std::uint32_t kChunk = 4096;
  std::vector<char> buf(kChunk * k);
  for (std::uint32_t r = 0; r < count;) {
    std::uint32_t n = std::min(kChunk, count - r);
    for (std::uint32_t i = 0; i < n; ++i) key.encode(records + std::size_t{r + i} * record_len, buf.data() + i * k);
    h.add(buf.data(), n * k);
    r += n;
  }
  return h.value();
}

std::optional<std::string> stored_expression(std::string_view file, bool& ours) {
  std::size_t expr_len = 0;
  ours = our_header(file, expr_len);
  if (ours) return std::string(file.substr(kFixed, expr_len));
  // A dBASE III index file keeps its expression as text from offset 24.
  if (file.size() <= 24) return std::nullopt;
  std::string expr;
  for (std::size_t i = 24; i < file.size() && i < 24 + 220 && file[i] != '\0'; ++i) {
    if (!expression_char(file[i])) return std::nullopt;
    expr += file[i];
  }
  if (expr.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  return expr;
}

std::optional<IndexHead> read_head(std::string_view start, std::uint64_t file_size, const Key& key) {
  std::size_t expr_len = 0;
  if (!our_header(start, expr_len)) return std::nullopt;
  if (start.substr(kFixed, expr_len) != key.expression()) return std::nullopt;
  IndexHead h;
  h.key_len = get_u32(start.data() + 12);
  h.count = get_u32(start.data() + 16);
  h.key_hash = get_le<std::uint64_t>(start.data() + 24);
  h.body_hash = get_le<std::uint64_t>(start.data() + 32);
  h.fingerprint = get_le<std::uint64_t>(start.data() + kPrintAt);
  h.body_offset = kFixed + expr_len;
  if (h.key_len != key.length()) return std::nullopt;
  if (file_size != h.body_offset + std::uint64_t{h.count} * (h.key_len + 4)) return std::nullopt;
  return h;
}

bool load_entries(File& file, const IndexHead& head, bool full_check, Index& out, int& err) {
  err = 0;
  const std::size_t e = std::size_t{head.key_len} + 4;
  const std::size_t bytes = std::size_t{head.count} * e;
  if (e != out.entry_len()) return false;
  // Straight into memory that the index then owns: nothing is zeroed first.
  RecordBuffer entries;
  if (!entries.reserve(bytes)) return false;
  std::size_t got = 0;
  Hash64 hash(kBodySeed);
  if ((err = read_hashed(file, head.body_offset, entries.data(), bytes, got, hash))) return false;
  if (got != bytes || hash.value() != head.body_hash) return false;
  // The hash vouches for our own writing of entries for this very table;
  // the table checks each record number it takes from them.
  if (full_check && !ordered_permutation(entries.data(), e, head.count)) return false;
  out.adopt(std::move(entries), head.count);
  return true;
}

int write_index(FileSystem& fs, const std::string& path, const Key& key, const Index& index, std::uint64_t key_hash,
                std::uint64_t fingerprint, std::string& failed_step) {
  const std::string& expr = key.expression();
  Hash64 body(kBodySeed);
  for (std::size_t b = 0; b < index.block_count(); ++b) body.add(index.block_bytes(b).data(), index.block_bytes(b).size());

  std::string head(kFixed + expr.size(), '\0');
  std::memcpy(head.data(), kMagic, 8);
  put_u32(head.data() + 8, static_cast<std::uint32_t>(expr.size()));
  put_u32(head.data() + 12, static_cast<std::uint32_t>(key.length()));
  put_u32(head.data() + 16, static_cast<std::uint32_t>(index.size()));
  put_le<std::uint64_t>(head.data() + 24, key_hash);
  put_le<std::uint64_t>(head.data() + 32, body.value());
  put_le<std::uint64_t>(head.data() + kPrintAt, fingerprint);
  std::memcpy(head.data() + kFixed, expr.data(), expr.size());
  put_le<std::uint64_t>(head.data() + 48, header_sum(head.data(), expr.data(), expr.size()));

  // Not flushed: an index that a crash leaves torn or empty fails its
  // hashes and is rebuilt from the table, which is always flushed.
  FileReplacement out(fs, path, false);
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  for (std::size_t b = 0; !err && b < index.block_count(); ++b)
    err = out.write(index.block_bytes(b).data(), index.block_bytes(b).size());
  if (!err) err = out.commit();
  failed_step = out.failed_step();
  return err;
}

int update_fingerprint(FileSystem& fs, const std::string& path, const Key& key, std::uint64_t fingerprint) {
  int err = 0;
  auto file = fs.open(path, err);
  if (!file) return err;
  if (!file->writable()) return EACCES;
  char head[kFixed];
  std::size_t got = 0;
  if ((err = file->read_at(0, head, kFixed, got))) return err;
  // Not ours any more (replaced meanwhile): nothing to mend; it is checked when next opened.
  if (got != kFixed || std::memcmp(head, kMagic, 8) != 0) return 0;
  put_le<std::uint64_t>(head + kPrintAt, fingerprint);
  const std::string& expr = key.expression();
  put_le<std::uint64_t>(head + 48, header_sum(head, expr.data(), expr.size()));
  return file->write_at(kPrintAt, head + kPrintAt, 16);
}

}  // namespace veldora::table
