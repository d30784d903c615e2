/*
 * Reads, checks, writes and extends an index file: a hashed header with the key expression, the
 * sorted entries, then a tail of blocks holding later changes and the state of the table.
 * read_head() must accept the header before load_index() takes the entries and gathers the sound
 * tail blocks. Gathered changes reach the index through apply_changes(). Each block's closing hash
 * covers the hash before it, starting from the header's, so a block counts only in its place
 * behind this header. IndexTail carries that hash and the end offset from loading or writing to
 * the next append_block().
 */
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

constexpr char kMagic[8] = {'V', 'L', 'D', 'I', 'D', 'X', 0x1A, 0x03};
// Header fields by offset: magic 0, expression length 8, key length 12, entry count 16, key hash
// 24, body hash 32, fingerprint 40, header hash 48. The expression follows at 56.
constexpr std::size_t kFixed = 56;
constexpr std::size_t kMaxExpression = 4096;
constexpr std::uint64_t kBodySeed = 0xB0D;
constexpr std::size_t kBlockFixed = 80;  // a block before its changes
constexpr std::size_t kChainLen = 8;
static_assert(kIndexHeadMax == kFixed + kMaxExpression);

// The header hash covers the first 48 bytes and the expression.
std::uint64_t header_sum(const char* head, const char* expr, std::size_t expr_len) {
  // Stops at 48 because the sum itself is stored there.
  Hash64 h(0x1DE);
  h.add(head, 48);
  h.add(expr, expr_len);
  return h.value();
}

// Ours, of this layout (`version` 0x03) or of the one before it (0x02,
// without a tail), whose header had the same first 56 bytes.
bool our_header(std::string_view file, std::size_t& expr_len, char version = kMagic[7]) {
  // The size test comes first because the later reads rely on 56 bytes being present. The
  // expression length is bounded before the expression is hashed, so a damaged length cannot lead
  // past the buffer.
  if (file.size() < kFixed || std::memcmp(file.data(), kMagic, 7) != 0 || file[7] != version) return false;
  expr_len = get_u32(file.data() + 8);
  if (expr_len == 0 || expr_len > kMaxExpression || kFixed + expr_len > file.size()) return false;
  return get_le<std::uint64_t>(file.data() + 48) == header_sum(file.data(), file.data() + kFixed, expr_len);
}

bool expression_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
         c == ' ';
}

}  // namespace

int read_hashed(File& file, std::uint64_t offset, char* out, std::size_t n, std::size_t& got, Hash64& hash) {
  // Small enough to stay in the cache between the read and the hash.
  constexpr std::size_t kPiece = 256 << 10;
  // A file that ends early is not an error here: the result is 0 with got below n, and the caller
  // has to compare the two. The hash covers exactly the bytes got.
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
  // Must equal table_key_hash() for the same encoded keys in record order. Both seed with the key
  // length, and the hash ignores how the bytes were cut into calls.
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
  // A file of the layout before names its key as surely; it is rebuilt.
  ours = our_header(file, expr_len) || our_header(file, expr_len, 0x02);
  if (ours) return std::string(file.substr(kFixed, expr_len));
  // A dBASE III index file keeps its expression as text from offset 24.
  if (file.size() <= 24) return std::nullopt;
  std::string expr;
  // Looks at no more than 220 bytes, offsets 24 to 243, and stops at a zero byte. One character
  // outside the permitted set rejects the whole text, as does text that is empty or all blanks.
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
  h.fingerprint = get_le<std::uint64_t>(start.data() + 40);
  h.header_hash = get_le<std::uint64_t>(start.data() + 48);
  h.body_offset = kFixed + expr_len;
  if (h.key_len != key.length()) return std::nullopt;
  // The product is taken in 64 bits so a large count cannot wrap. A longer file is fine, since the
  // tail follows the entries; load_index() relies on this test when it subtracts the tail's start
  // from the file size.
  if (file_size < h.body_offset + std::uint64_t{h.count} * (h.key_len + 4)) return std::nullopt;
  return h;
}

// A change is the kind in one byte, the record number big-endian in four, then the key from offset
// 5. apply_changes() reads the same offsets.
void add_change(std::string& changes, char kind, const char* key, std::size_t key_len, std::uint32_t recno) {
  const std::size_t at = changes.size();
  changes.resize(at + change_length(key_len));
  changes[at] = kind;
  Index::put_recno(changes.data() + at + 1, recno);
  std::memcpy(changes.data() + at + 5, key, key_len);
}

namespace {

std::uint64_t chain_after(std::uint64_t before, const char* block, std::size_t n) {
  Hash64 h(0xC4A1);
  char prev[8];
  put_le<std::uint64_t>(prev, before);
  h.add(prev, 8);
  h.add(block, n);
  return h.value();
}

std::string block_bytes(std::string_view changes, std::size_t count, const TableMark& mark, std::uint64_t chain) {
  // Fields without a value stay zero, so equal input gives equal bytes and an equal chain hash.
  // read_blocks() must follow the same offsets. A block without changes is 80 + 8 = 88 bytes long.
  std::string b(kBlockFixed, '\0');
  b += changes;
  const std::size_t len = b.size() + kChainLen;
  put_u32(b.data(), static_cast<std::uint32_t>(len));
  put_u32(b.data() + 4, static_cast<std::uint32_t>(count));
  put_u32(b.data() + 8, mark.count);
  put_le<std::uint64_t>(b.data() + 16, mark.fingerprint);
  if (mark.has_identity) {
    put_le<std::uint64_t>(b.data() + 24, mark.identity.device);
    put_le<std::uint64_t>(b.data() + 32, mark.identity.inode);
    put_le<std::uint64_t>(b.data() + 40, mark.identity.size);
    put_le<std::uint64_t>(b.data() + 48, static_cast<std::uint64_t>(mark.identity.mtime));
    put_le<std::uint64_t>(b.data() + 56, static_cast<std::uint64_t>(mark.identity.ctime));
    put_le<std::uint64_t>(b.data() + 64, static_cast<std::uint64_t>(mark.taken_at));
    // Bit 0 says that an identity is present, bit 1 that it is unique. Without an identity the
    // byte stays 0 and the reader ignores offsets 24 to 71.
    b[72] = static_cast<char>(1 | (mark.identity.unique ? 2 : 0));
  }
  b.resize(len);
  put_le<std::uint64_t>(b.data() + len - kChainLen, chain_after(chain, b.data(), len - kChainLen));
  return b;
}

// The blocks of a tail from its start: as many as are sound.
void read_blocks(std::string_view bytes, std::uint64_t at, std::size_t key_len, IndexTail& tail) {
  const std::size_t c = change_length(key_len);
  std::size_t pos = 0;
  // pos never passes the end, because a block longer than what remains is refused below; the
  // subtraction therefore cannot wrap.
  while (bytes.size() - pos >= kBlockFixed + kChainLen) {
    const char* b = bytes.data() + pos;
    const std::size_t len = get_u32(b), count = get_u32(b + 4);
    // The count is bounded by a division first, so the product in the exact length test cannot
    // overflow.
    if (len < kBlockFixed + kChainLen || len > bytes.size() - pos || count > (len - kBlockFixed - kChainLen) / c ||
        len != kBlockFixed + count * c + kChainLen)
      break;
    const std::uint64_t chain = get_le<std::uint64_t>(b + len - kChainLen);
    // A torn block, or one left from another chain, ends the reading here. The blocks before it
    // stay accepted, and tail is not touched by the refused one.
    if (chain != chain_after(tail.chain, b, len - kChainLen)) break;
    TableMark m;
    m.count = get_u32(b + 8);
    m.fingerprint = get_le<std::uint64_t>(b + 16);
    m.has_identity = (b[72] & 1) != 0;
    if (m.has_identity) {
      m.identity.device = get_le<std::uint64_t>(b + 24);
      m.identity.inode = get_le<std::uint64_t>(b + 32);
      m.identity.size = get_le<std::uint64_t>(b + 40);
      m.identity.mtime = static_cast<std::int64_t>(get_le<std::uint64_t>(b + 48));
      m.identity.ctime = static_cast<std::int64_t>(get_le<std::uint64_t>(b + 56));
      m.taken_at = static_cast<std::int64_t>(get_le<std::uint64_t>(b + 64));
      m.identity.unique = (b[72] & 2) != 0;
    }
    tail.changes.append(b + kBlockFixed, count * c);
    tail.change_count += count;
    tail.changed_entries = tail.changed_entries || count > 0;
    // Each block carries the full state of the table, so the last sound one replaces those before
    // it.
    tail.mark = m;
    tail.chain = chain;
    pos += len;
  }
  // Marks the end of the sound blocks, not of the file: the next append overwrites whatever was
  // refused.
  tail.end = at + pos;
  tail.bytes = pos;
}

}  // namespace

// On false, a nonzero err is a read error; zero means the entry length does not match, memory was
// refused or the body is short or fails its hash. The index is replaced only in the last step, so
// a failure leaves it as it was. Changes from the tail are gathered in tail.changes but not
// applied here.
bool load_index(File& file, const IndexHead& head, std::uint64_t file_size, Index& out, IndexTail& tail, int& err) {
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
  tail = IndexTail{};
  tail.mark.count = head.count;
  tail.mark.fingerprint = head.fingerprint;
  // Seeding the chain with the header hash ties the first block to this very header.
  tail.chain = head.header_hash;
  const std::uint64_t at = head.body_offset + bytes;
  std::string rest(static_cast<std::size_t>(file_size - at), '\0');
  if ((err = file.read_at(at, rest.data(), rest.size(), got))) return false;
  rest.resize(got);
  read_blocks(rest, at, head.key_len, tail);
  out.adopt(std::move(entries), head.count);
  return true;
}

bool apply_changes(Index& index, std::string_view changes) {
  const std::size_t k = index.key_len(), c = change_length(k);
  // Changes must run in the order they were recorded, as kPackOut renumbers the records that later
  // changes name. A false return leaves the earlier changes applied, so the index is then neither
  // the old nor the new state.
  for (std::size_t at = 0; at + c <= changes.size(); at += c) {
    const char* ch = changes.data() + at;
    const std::uint32_t recno = Index::get_recno(ch + 1);
    if (recno == 0) return false;
    switch (ch[0]) {
      case kInsert:
        // Index::insert() does not look for duplicates itself; a repeated entry would be stored
        // twice.
        if (index.find(ch + 5, recno) != index.end()) return false;
        index.insert(ch + 5, recno);
        break;
      case kErase:
        if (!index.erase(ch + 5, recno)) return false;
        break;
      case kPackOut:
        if (!index.pack_out(ch + 5, recno)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

// With exactly count entries, numbers from 1 to count and no repeats, no record can be missing.
// For count 3, the numbers 2, 3, 1 pass, while 2, 3, 2 fail at the second 2.
bool names_every_record(const Index& index, std::uint32_t count) {
  if (index.size() != count) return false;
  std::vector<bool> seen(std::size_t{count} + 1, false);
  const char* prev = nullptr;
  for (Index::Pos p = index.begin(); p != index.end(); p = index.next(p)) {
    const char* e = index.entry(p);
    const std::uint32_t r = index.recno(p);
    if (r == 0 || r > count || seen[r]) return false;
    // Strict order matters because adopt() takes entries uncompared and the binary searches depend
    // on it. prev points into the index, which does not change during the walk.
    if (prev && std::memcmp(prev, e, index.entry_len()) >= 0) return false;
    seen[r] = true;
    prev = e;
  }
  return true;
}

int write_index(FileSystem& fs, const std::string& path, const Key& key, const Index& index, std::uint64_t key_hash,
                const TableMark& mark, IndexTail& tail, std::string& failed_step) {
  const std::string& expr = key.expression();
  Hash64 body(kBodySeed);
  // Hashed before anything is written, because the header that holds this sum goes out first.
  // Block boundaries in memory do not affect it.
  for (std::size_t b = 0; b < index.block_count(); ++b) body.add(index.block_bytes(b).data(), index.block_bytes(b).size());

  std::string head(kFixed + expr.size(), '\0');
  std::memcpy(head.data(), kMagic, 8);
  put_u32(head.data() + 8, static_cast<std::uint32_t>(expr.size()));
  put_u32(head.data() + 12, static_cast<std::uint32_t>(key.length()));
  put_u32(head.data() + 16, static_cast<std::uint32_t>(index.size()));
  put_le<std::uint64_t>(head.data() + 24, key_hash);
  put_le<std::uint64_t>(head.data() + 32, body.value());
  put_le<std::uint64_t>(head.data() + 40, mark.fingerprint);
  std::memcpy(head.data() + kFixed, expr.data(), expr.size());
  // Taken once the fields below offset 48 are filled in; a field changed after this would make the
  // header fail its check.
  const std::uint64_t header_hash = header_sum(head.data(), expr.data(), expr.size());
  put_le<std::uint64_t>(head.data() + 48, header_hash);
  const std::string state = block_bytes({}, 0, mark, header_hash);

  // Not flushed: an index that a crash leaves torn or empty fails its
  // hashes and is rebuilt from the table, which is always flushed.
  FileReplacement out(fs, path, false);
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  for (std::size_t b = 0; !err && b < index.block_count(); ++b)
    err = out.write(index.block_bytes(b).data(), index.block_bytes(b).size());
  if (!err) err = out.write(state.data(), state.size());
  if (!err) err = out.commit();
  failed_step = out.failed_step();
  // On failure tail keeps its former values.
  if (err) return err;
  tail = IndexTail{};
  tail.mark = mark;
  tail.chain = get_le<std::uint64_t>(state.data() + state.size() - kChainLen);
  // A 4-byte expression gives a 60-byte header; with 10 entries of 14 bytes and the 88-byte state
  // block the end is 60 + 140 + 88 = 288.
  tail.end = head.size() + index.size() * index.entry_len() + state.size();
  tail.bytes = state.size();
  return 0;
}

int append_block(FileSystem& fs, const std::string& path, std::string_view changes, std::size_t count,
                 const TableMark& mark, IndexTail& tail) {
  int err = 0;
  auto file = fs.open(path, err);
  if (!file) return err;
  if (!file->writable()) return EACCES;
  // tail must describe this file as last loaded or written, since its chain and end decide whether
  // the new block will be accepted on reading.
  const std::string b = block_bytes(changes, count, mark, tail.chain);
  if ((err = file->write_at(tail.end, b.data(), b.size()))) return err;
  std::uint64_t size = 0;
  if ((err = file->size(size))) return err;
  // Cuts off remains of a longer refused tail, so the file ends with the new block.
  if (size > tail.end + b.size() && (err = file->truncate(tail.end + b.size()))) return err;
  // Updated after the last step that can fail: an append tried again after an error starts at the
  // same offset with the same chain.
  tail.chain = get_le<std::uint64_t>(b.data() + b.size() - kChainLen);
  tail.end += b.size();
  tail.bytes += b.size();
  tail.mark = mark;
  tail.changed_entries = tail.changed_entries || count > 0;
  return 0;
}

}  // namespace veldora::table
