// Filling the callbook from the files operators exchange.
//
// An Offer is what one row of a CSV file, one QSO of an ADIF file or one
// station of the digital programs' station list (CALL3.TXT) says about a
// call. read_offers turns a file into offers and refuses the rows that are
// not fit (a call that is not a call sign, a locator in none of the three
// forms, a WAE code longer than 3, a QRV field other than Y or blank; in a
// station list also a station without a locator), each with its line. Merge then puts the offers into the open
// callbook: a new call is appended; a call already there gets its blank
// fields filled and a bare 4-character square extended by a 6-character
// locator of the same square, and keeps every other value unless `replace`
// lets a value of the file stand for it (a bare square never replaces the
// locator that extends it, and a blank in the file never clears anything).
// Only the six callbook fields are written; further fields stay untouched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace veldora::callbook {

struct Offer {
  int line = 0;
  std::string call, wae, loc, locneu, qrv2ms, qrv6;  // capitals, trimmed
};

struct Rejection {
  int line = 0;
  std::string reason;
};

enum class Format { csv, adif, call3 };
// ADIF when the name ends in .adi or .adif or the text holds an <EOH> or
// starts with a data specifier; a station list when it begins with a "//"
// comment line or a line CALL,LOCATOR (formats/call3.h); CSV otherwise.
Format guess_format(std::string_view file_name, std::string_view bytes);

// A fit offer packed into the six callbook fields, each blank padded to
// its width in the order of the callbook's definition (CALL, WAE, LOC,
// LOCNEU, QRV2MS, QRV6): a row of a million-row file costs 26 bytes and
// no heap block.
struct PackedOffer {
  static constexpr std::size_t kFields = 6;
  static constexpr std::size_t kWidth[kFields] = {10, 3, 5, 6, 1, 1};
  static constexpr std::size_t kAt[kFields] = {0, 10, 13, 18, 24, 25};
  static constexpr std::size_t kSize = 26;
  std::array<char, kSize> bytes;
  // The value of field i without its padding.
  std::string_view value(std::size_t i) const;
  void set(std::size_t i, std::string_view v);
  std::string_view call() const { return value(0); }
};
// A checked offer (check_offer) packed.
PackedOffer pack(const Offer& o);

// The offers of a file in their order (a station list's without a WAE
// code: that is the prefix table's); rows that are refused go to
// `rejected`, in the order of their lines. Returns "" or the reason the file as a whole cannot be read
// (a CSV header without CALL or without a locator column).
std::string read_offers(std::string_view bytes, Format format, std::vector<PackedOffer>& offers,
                        std::vector<Rejection>& rejected);

// Capitals, the 6-character form of a longer grid locator; "" when the
// offer is fit, else why it is refused.
std::string check_offer(Offer& o);

struct MergeCounts {
  std::uint32_t added = 0, completed = 0, unchanged = 0;
};

// Whether an offered value takes the place of a stored one under the
// merge rules (`locator` for LOCNEU, whose bare square a locator extends).
bool takes_place(std::string_view stored, std::string_view offered, bool locator, bool replace);

// Puts offers into a callbook table that is open with CALL.VHF controlling.
// Calls already in the table are merged at once; new calls are gathered
// (a call offered twice is merged in memory, into the offer that brought
// it first) and made into records by new_records(), for one append.
class Merge {
 public:
  Merge(table::Table& book, bool replace, std::vector<PackedOffer>& offers);
  // Merges offers[i].
  void take(std::size_t i);
  // The records of the new calls as the table stores them, in the order
  // the calls came; `n` receives their number. The offers may go then.
  std::string new_records(std::uint32_t& n);
  const MergeCounts& counts() const { return counts_; }

 private:
  // The slot of the call among the new ones: where it is, or the free one where it would go.
  std::size_t slot_of(const char* call) const;

  table::Table& book_;
  bool replace_;
  std::vector<PackedOffer>& offers_;
  MergeCounts counts_;
  int fields_[PackedOffer::kFields];  // the table's field of each packed one
  std::vector<std::uint32_t> new_;    // the offers that brought a new call, in their order
  std::vector<std::uint32_t> slots_;  // open addressing over new_: its offer + 1, 0 free
};

}  // namespace veldora::callbook
