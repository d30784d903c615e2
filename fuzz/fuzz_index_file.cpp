// The index-file reader on arbitrary bytes. Raw input goes to the reader as
// a whole file; the other shape takes the bytes as the entries of a file
// whose header and checksums are made right, so that the checks behind the
// checksums are reached. An index read with the full check must be what
// the table relies on: as many entries as records, in ascending key order,
// each record once. One read on the fingerprint's word alone may hold any
// record numbers (the table checks each one it takes), but nothing may
// crash or read outside its bytes.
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

constexpr char kMagic[8] = {'V', 'L', 'D', 'I', 'D', 'X', 0x1A, 0x02};
constexpr std::size_t kFixed = 56;

// A file in our layout for the entries, with every sum right.
std::string file_for(const std::string& expr, std::size_t key_len, std::uint32_t count, std::uint64_t key_hash,
                     std::string_view entries) {
  std::string f(kFixed + expr.size(), '\0');
  std::memcpy(f.data(), kMagic, 8);
  put_u32(f.data() + 8, static_cast<std::uint32_t>(expr.size()));
  put_u32(f.data() + 12, static_cast<std::uint32_t>(key_len));
  put_u32(f.data() + 16, count);
  put_le<std::uint64_t>(f.data() + 24, key_hash);
  put_le<std::uint64_t>(f.data() + 32, hash64(entries.data(), entries.size(), 0xB0D));
  put_le<std::uint64_t>(f.data() + 40, 0xF1F1);
  std::memcpy(f.data() + kFixed, expr.data(), expr.size());
  Hash64 h(0x1DE);
  h.add(f.data(), 48);
  h.add(f.data() + kFixed, expr.size());
  put_le<std::uint64_t>(f.data() + 48, h.value());
  f.append(entries);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t key_len = 1 + data[1] % 12;
  const bool full_check = (data[0] & 2) != 0;
  const Layout layout = make_layout({{"CALL", 'C', static_cast<int>(key_len), 0}});
  const std::optional<Key> key = Key::try_parse("CALL", layout);
  check(key.has_value() && key->length() == key_len);
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string file;
  if (data[0] & 1) {
    file = std::string(rest);
    bool ours = false;
    (void)stored_expression(std::string_view(file).substr(0, kIndexHeadMax), ours);
  } else {
    const auto count = static_cast<std::uint32_t>(rest.size() / (key_len + 4));
    file = file_for(key->expression(), key_len, count, 0x5EED, rest.substr(0, count * (key_len + 4)));
    bool ours = false;
    check(stored_expression(std::string_view(file).substr(0, kIndexHeadMax), ours) == key->expression() && ours);
    check(read_head(std::string_view(file).substr(0, kIndexHeadMax), file.size(), *key).has_value());
  }
  const std::optional<IndexHead> head = read_head(std::string_view(file).substr(0, kIndexHeadMax), file.size(), *key);
  if (!head) return 0;
  check(head->key_len == key_len);

  MemoryFileSystem fs;
  fs.bytes("X.IDX") = file;
  int err = 0;
  auto f = fs.open("X.IDX", err);
  check(f != nullptr);
  Index ix(key_len);
  if (!load_entries(*f, *head, full_check, ix, err)) {
    check(ix.size() == 0);
    return 0;
  }
  check(ix.size() == head->count);
  if (!full_check) return 0;
  std::string seen(std::size_t{head->count} + 1, '\0');
  std::string previous;
  for (auto p = ix.begin(); p != ix.end(); p = ix.next(p)) {
    const std::uint32_t r = ix.recno(p);
    check(r >= 1 && r <= head->count && !seen[r]);
    seen[r] = 1;
    const std::string k(ix.entry(p), key_len);
    check(previous <= k);
    previous = k;
  }
  return 0;
}
