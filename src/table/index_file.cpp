#include "table/index_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "table/file_replacement.h"
#include "table/hash.h"
#include "table/little_endian.h"

namespace veldora::table {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'D', 'I', 'D', 'X', 0x1A, 0x01};
constexpr std::size_t kFixed = 48;
constexpr std::size_t kMaxExpression = 4096;

// The header checksum covers the first 40 bytes and the expression.
std::uint64_t header_sum(std::string_view file, std::size_t expr_len) {
  Hash64 h(0x1DE);
  h.add(file.data(), 40);
  h.add(file.data() + kFixed, expr_len);
  return h.value();
}

bool our_header(std::string_view file, std::size_t& expr_len) {
  if (file.size() < kFixed || std::memcmp(file.data(), kMagic, 8) != 0) return false;
  expr_len = get_u32(file.data() + 8);
  if (expr_len == 0 || expr_len > kMaxExpression || kFixed + expr_len > file.size()) return false;
  return get_le<std::uint64_t>(file.data() + 40) == header_sum(file, expr_len);
}

bool expression_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
         c == ' ';
}

}  // namespace

std::uint64_t table_key_hash(const Key& key, const char* records, std::size_t record_len, std::uint32_t count) {
  const std::size_t k = key.length();
  Hash64 h((std::uint64_t{count} << 16) ^ k);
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

bool load_index(std::string_view file, const Key& key, std::uint32_t count, std::uint64_t key_hash, Index& out) {
  std::size_t expr_len = 0;
  if (!our_header(file, expr_len)) return false;
  if (file.substr(kFixed, expr_len) != key.expression()) return false;
  const std::size_t k = get_u32(file.data() + 12);
  const std::uint32_t n = get_u32(file.data() + 16);
  if (k != key.length() || k != out.key_len() || n != count) return false;
  if (get_le<std::uint64_t>(file.data() + 24) != key_hash) return false;
  const std::size_t e = k + 4;
  const std::size_t body = kFixed + expr_len;
  if (file.size() != body + std::size_t{n} * e) return false;
  if (hash64(file.data() + body, std::size_t{n} * e, 0xB0D) != get_le<std::uint64_t>(file.data() + 32)) return false;

  // The checksums only vouch for our own writing; the entries must still form
  // an ordered permutation of the records before anything relies on them.
  std::vector<bool> seen(std::size_t{n} + 1, false);
  out.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    const char* p = file.data() + body + std::size_t{i} * e;
    auto b = reinterpret_cast<const unsigned char*>(p + k);
    std::uint32_t r = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    if (r == 0 || r > n || seen[r] || !out.append_sorted(p, r)) {
      out.clear();
      return false;
    }
    seen[r] = true;
  }
  return true;
}

int write_index(FileSystem& fs, const std::string& path, const Key& key, const Index& index, std::uint64_t key_hash,
                std::string& failed_step) {
  const std::string& expr = key.expression();
  Hash64 body(0xB0D);
  for (std::size_t b = 0; b < index.block_count(); ++b) body.add(index.block_bytes(b).data(), index.block_bytes(b).size());

  std::string head(kFixed + expr.size(), '\0');
  std::memcpy(head.data(), kMagic, 8);
  put_u32(head.data() + 8, static_cast<std::uint32_t>(expr.size()));
  put_u32(head.data() + 12, static_cast<std::uint32_t>(key.length()));
  put_u32(head.data() + 16, static_cast<std::uint32_t>(index.size()));
  put_le<std::uint64_t>(head.data() + 24, key_hash);
  put_le<std::uint64_t>(head.data() + 32, body.value());
  std::memcpy(head.data() + kFixed, expr.data(), expr.size());
  put_le<std::uint64_t>(head.data() + 40, header_sum(head, expr.size()));

  FileReplacement out(fs, path);
  int err = out.open();
  if (!err) err = out.write(head.data(), head.size());
  for (std::size_t b = 0; !err && b < index.block_count(); ++b)
    err = out.write(index.block_bytes(b).data(), index.block_bytes(b).size());
  if (!err) err = out.commit();
  failed_step = out.failed_step();
  return err;
}

}  // namespace veldora::table
