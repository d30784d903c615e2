// The dBASE III header of a table file, decoded and checked.
//
// On disk: a 32-byte header (version, date of last update, record count,
// header length, record length, language driver at offset 29), one 32-byte
// descriptor per field, the terminator 0x0D, then the records (flag byte ' '
// or '*' and the fields), then 0x1A. A Layout is only ever made from bytes
// that passed every check below, so the offsets it holds always lie inside
// the record and the record count inside the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "table/field.h"
#include "table/little_endian.h"

namespace veldora::table {

inline constexpr std::size_t kHeaderPrefix = 32;
inline constexpr char kTerminator = 0x0D;
inline constexpr char kEndOfData = 0x1A;
inline constexpr std::uint8_t kCodePage437 = 0x01;

struct Layout {
  std::uint8_t version = 0x03;
  std::uint8_t language = kCodePage437;
  std::uint32_t count = 0;  // record count in the header
  std::uint32_t header_len = 0;
  std::uint32_t record_len = 0;
  std::vector<FieldDef> fields;
  std::vector<std::uint32_t> offsets;  // of each field within a record (the flag byte is 0)
};

// What the checks found, with the exact reason when the file is refused.
struct HeaderCheck {
  enum Result {
    ok,
    not_a_table,   // the first byte, top bit aside, is not 3 (and not the closed form)
    damaged,       // a dBASE III header that contradicts itself or the file size
  };
  Result result = ok;
  std::string why;  // e.g. "record count 4294967295 but the file holds 2000 records"
  bool good() const { return result == ok; }
};

// The first bytes a table may have: 3 with or without the memo bit, or
// also those of the tables FoxPro and Visual FoxPro write (0x30, 0x31,
// 0x32, 0xF5), whose records and descriptors are the same behind a header
// that may be longer. The program's own tables are dBASE III tables; the
// ones the operator supplies, which it only reads, may be either. A
// command that reads beside the program (table/shared_reads.h) takes a
// table stored closed (0 in the first byte, the callbook at rest) as it
// stands, since it may not switch the byte: at_rest_too.
enum class Versions { dbase3, foxpro_too, at_rest_too };

// The header length stated in the first 32 bytes; refused when those bytes
// already rule the file out.
HeaderCheck header_length(std::string_view prefix, std::uint64_t file_size, std::uint32_t& header_len,
                          Versions versions = Versions::dbase3);
// Decodes the whole header (header_len bytes) of a file of file_size bytes.
HeaderCheck parse_header(std::string_view header, std::uint64_t file_size, Layout& out,
                         Versions versions = Versions::dbase3);
// True for a first byte of 0 (top bit aside) before an otherwise sound
// header: a table stored closed, which leaves the area empty without a word.
bool stored_closed(std::string_view header, std::uint64_t file_size);

// A layout for new fields (all checked by valid_definition), no records.
Layout make_layout(const std::vector<FieldDef>& fields);
// The complete header of a new file for `layout`, dated `today`.
std::string header_bytes(const Layout& layout, Date today);
// The first 12 bytes (version, date, count, lengths) as rewritten at close.
std::string header_start(const Layout& layout, Date today);

}  // namespace veldora::table
