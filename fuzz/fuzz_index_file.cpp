// The index-file reader on arbitrary bytes. Raw input goes to the reader as
// a whole file; the other shape takes the bytes as the body of a file whose
// header and checksums are made right, and the rest as changes appended in
// blocks with their chain right, so that the checks behind the checksums
// (the tail's changes applied to the entries) are reached. Nothing may
// crash or read outside its bytes; changes that do not fit the entries are
// refused; entries said to name every record once must do so, in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "table/dbf_layout.h"
#include "table/hash.h"
#include "table/index.h"
#include "table/index_file.h"
#include "table/key.h"
#include "table/little_endian.h"
#include "table/memory_file_system.h"

using namespace veldora::table;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr char kMagic[8] = {'V', 'L', 'D', 'I', 'D', 'X', 0x1A, 0x03};
constexpr std::size_t kFixed = 56;

// A file in our layout for the body, with every sum right.
std::string file_for(const std::string& expr, std::size_t key_len, std::uint32_t count, std::string_view entries,
                     std::uint64_t& header_hash) {
  std::string f(kFixed + expr.size(), '\0');
  std::memcpy(f.data(), kMagic, 8);
  put_u32(f.data() + 8, static_cast<std::uint32_t>(expr.size()));
  put_u32(f.data() + 12, static_cast<std::uint32_t>(key_len));
  put_u32(f.data() + 16, count);
  put_le<std::uint64_t>(f.data() + 24, 0x5EED);
  put_le<std::uint64_t>(f.data() + 32, hash64(entries.data(), entries.size(), 0xB0D));
  put_le<std::uint64_t>(f.data() + 40, 0xF1F1);
  std::memcpy(f.data() + kFixed, expr.data(), expr.size());
  Hash64 h(0x1DE);
  h.add(f.data(), 48);
  h.add(f.data() + kFixed, expr.size());
  header_hash = h.value();
  put_le<std::uint64_t>(f.data() + 48, header_hash);
  f.append(entries);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t key_len = 1 + data[1] % 12;
  const Layout layout = make_layout({{"CALL", 'C', static_cast<int>(key_len), 0}});
  const std::optional<Key> key = Key::try_parse("CALL", layout);
  check(key.has_value() && key->length() == key_len);
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t e = key_len + 4, c = change_length(key_len);

  MemoryFileSystem fs;
  std::size_t appended = 0;
  if (data[0] & 1) {
    fs.bytes("X.IDX") = std::string(rest);
    bool ours = false;
    (void)stored_expression(std::string_view(rest).substr(0, kIndexHeadMax), ours);
  } else {
    const auto count = static_cast<std::uint32_t>(rest.size() / 2 / e);
    std::uint64_t header_hash = 0;
    fs.bytes("X.IDX") = file_for(key->expression(), key_len, count, rest.substr(0, count * e), header_hash);
    IndexTail tail;
    tail.chain = header_hash;
    tail.end = fs.bytes("X.IDX").size();
    std::string_view changes = rest.substr(count * e);
    TableMark mark;
    mark.count = count;
    while (changes.size() >= c) {
      const std::size_t n = std::min<std::size_t>(1 + static_cast<unsigned char>(changes[0]) % 4, changes.size() / c);
      check(append_block(fs, "X.IDX", changes.substr(0, n * c), n, mark, tail) == 0);
      appended += n;
      changes.remove_prefix(n * c);
    }
  }
  const std::string file = fs.bytes("X.IDX");
  const std::optional<IndexHead> head = read_head(std::string_view(file).substr(0, kIndexHeadMax), file.size(), *key);
  check(head.has_value() || (data[0] & 1));
  if (!head) return 0;
  check(head->key_len == key_len);

  int err = 0;
  auto f = fs.open("X.IDX", err);
  check(f != nullptr);
  Index ix(key_len);
  IndexTail tail;
  if (!load_index(*f, *head, file.size(), ix, tail, err)) {
    check(ix.size() == 0 && (data[0] & 1));
    return 0;
  }
  check(ix.size() == head->count);
  if (!(data[0] & 1)) check(tail.change_count == appended && tail.end == file.size());
  if (!apply_changes(ix, tail.changes)) return 0;
  if (!names_every_record(ix, static_cast<std::uint32_t>(ix.size()))) return 0;
  std::string seen(ix.size() + 1, '\0');
  std::string previous;
  for (auto p = ix.begin(); p != ix.end(); p = ix.next(p)) {
    const std::uint32_t r = ix.recno(p);
    check(r >= 1 && r <= ix.size() && !seen[r]);
    seen[r] = 1;
    const std::string k(ix.entry(p), e);
    check(previous < k);
    previous = k;
  }
  return 0;
}
