/*
 * Keeps one hash for each piece of the records and combines them with the header into one
 * fingerprint. Reads append hashes in order, changes widen a single dirty range, and value
 * rehashes only pieces that are dirty or not fully covered, then resets the range.
 */
#include "table/detail/record_print.h"

#include <algorithm>

#include "table/hash.h"

namespace veldora::table::detail {

namespace {
std::uint64_t piece_hash(const char* p, std::size_t n, std::size_t index) { return hash64(p, n, 0x9E37 + index); }
}  // namespace

void RecordPrint::clear() {
  pieces_.clear();
  covered_ = 0;
  dirty_from_ = SIZE_MAX;
  dirty_to_ = 0;
}

void RecordPrint::read(std::size_t at, const char* bytes, std::size_t n) {
  // A read that does not continue exactly where the last one ended, on a piece border, drops all
  // hashes; value then takes them afresh.
  if (at != covered_ || at % kPiece != 0) {
    clear();
    return;
  }
  for (std::size_t off = 0; off < n; off += kPiece) {
    const std::size_t len = std::min(kPiece, n - off);
    pieces_.push_back(piece_hash(bytes + off, len, (at + off) / kPiece));
  }
  covered_ = at + n;
}

void RecordPrint::changed(std::size_t from, std::size_t to) {
  dirty_from_ = std::min(dirty_from_, from);
  dirty_to_ = std::max(dirty_to_, to);
}

std::uint64_t RecordPrint::value(std::string_view header, std::uint32_t count, std::uint32_t header_len,
                                 std::uint32_t record_len, const char* records, std::size_t size) {
  const std::size_t old = pieces_.size();
  pieces_.resize((size + kPiece - 1) / kPiece);
  // Growth is noticed even without a dirty range: from 70000 to 70100 bytes, piece 1 was taken
  // over 4464 bytes but now has 4564, so it is rehashed.
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const std::size_t lo = i * kPiece, len = std::min(kPiece, size - lo);
    // A piece holds while its bytes are the ones it was taken over.
    const bool held = i < old && covered_ > lo && std::min(kPiece, covered_ - lo) == len &&
                      !(dirty_from_ < lo + len && dirty_to_ > lo);
    if (!held) pieces_[i] = piece_hash(records + lo, len, i);
  }
  covered_ = size;
  dirty_from_ = SIZE_MAX;
  dirty_to_ = 0;
  Hash64 h((std::uint64_t{count} << 32) ^ (std::uint64_t{header_len} << 16) ^ record_len);
  if (header.size() > 12) h.add(header.data() + 12, header.size() - 12);
  h.add(reinterpret_cast<const char*>(pieces_.data()), pieces_.size() * sizeof(std::uint64_t));
  return h.value();
}

}  // namespace veldora::table::detail
