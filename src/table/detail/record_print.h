// The fingerprint of a table's contents, kept up to date as records change.
//
// The fingerprint covers the header from offset 12 (the field descriptors;
// not the version, date, count and length bytes, which mark_in_use, mark_at_rest and
// closing rewrite), the lengths and the counted records. The records are
// hashed in pieces of 64 KiB (kPiece) and the fingerprint is the hash of
// the header bytes and the pieces' hashes: a change of one record costs
// the hash of the one or two pieces it lies in, not of the whole table,
// and a fingerprint taken while the file is read costs no more than one
// pass of the hash over its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace veldora::table::detail {

class RecordPrint {
 public:
  static constexpr std::size_t kPiece = 64 << 10;

  // Forgets every piece: value() hashes the records again.
  void clear();
  // The records' bytes were read from their start, `n` bytes from byte
  // `at` on (a whole number of pieces unless they end there): hashes them.
  void read(std::size_t at, const char* bytes, std::size_t n);
  // Bytes [from, to) of the records changed or were added.
  void changed(std::size_t from, std::size_t to);
  // The fingerprint of `records` (`size` bytes) under `header`.
  std::uint64_t value(std::string_view header, std::uint32_t count, std::uint32_t header_len,
                      std::uint32_t record_len, const char* records, std::size_t size);

 private:
  std::vector<std::uint64_t> pieces_;
  std::size_t covered_ = 0;  // bytes the pieces were taken over
  std::size_t dirty_from_ = SIZE_MAX, dirty_to_ = 0;
};

}  // namespace veldora::table::detail
