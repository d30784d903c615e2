/*
 * Translates between the raw header bytes of a table file and a Layout, in both directions.
 * Reading starts with header_length, which judges the first 32 bytes; parse_header runs the same
 * judgement again, then walks the descriptors and checks their sum against the stated lengths and
 * the file size. Writing starts from make_layout, whose result header_bytes turns into a complete
 * header, with header_start supplying its first 12 bytes.
 */
#include "table/dbf_layout.h"

#include <cstdio>
#include <cstring>

namespace veldora::table {
namespace {

// The casts keep a byte of 0x80 or more from being sign-extended where char is signed: bytes E1 01
// give 0x01E1, which is 481.
std::uint16_t get_u16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
void put_u16(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}

// Field lengths that the stored forms allow; anything else is a damaged file.
// N wider than 20 and F (other programs write both) are numbers as text
// too; they are kept as bytes.
bool valid_stored_field(const FieldDef& f) {
  switch (f.type) {
    case 'C': return f.len >= 1 && f.len <= 254;
    case 'N':
    // The decimals must stay below the width: length 5 with 4 decimals passes, 5 with 5 is
    // refused.
    case 'F': return f.len >= 1 && f.len <= 254 && f.dec >= 0 && f.dec < f.len;
    case 'D': return f.len == 8;
    case 'L': return f.len == 1;
    case 'M': return f.len == 10;
    default: return false;
  }
}

void put_date(char* p, Date today) {
  // The year takes one byte counted from 1900, so 2024 is written as 124.
  p[0] = static_cast<char>(today.year() - 1900);
  p[1] = static_cast<char>(today.month());
  p[2] = static_cast<char>(today.day());
}

HeaderCheck refuse(HeaderCheck::Result r, std::string why) { return {r, std::move(why)}; }
HeaderCheck damaged(std::string why) { return refuse(HeaderCheck::damaged, std::move(why)); }

std::string n(std::uint64_t v) { return std::to_string(v); }
std::string records(std::uint64_t v) { return n(v) + (v == 1 ? " record" : " records"); }

bool known_version(unsigned char first, Versions versions) {
  // The mask drops only the memo bit, so 0x83 passes like 0x03. The FoxPro bytes are compared
  // whole.
  if ((first & 0x7F) == 0x03) return true;
  if (versions == Versions::at_rest_too && (first & 0x7F) == 0x00) return true;
  return versions == Versions::foxpro_too && (first == 0x30 || first == 0x31 || first == 0x32 || first == 0xF5);
}

}  // namespace

HeaderCheck header_length(std::string_view prefix, std::uint64_t file_size, std::uint32_t& header_len,
                          Versions versions) {
  if (prefix.empty()) return damaged("the file is empty");
  // Judged before the size, so a short file of another kind is reported as no table rather than as
  // a damaged one.
  if (!known_version(static_cast<unsigned char>(prefix[0]), versions)) {
    char why[64];
    std::snprintf(why, sizeof why, "first byte 0x%02X, where a dBASE III table has 0x03",
                  static_cast<unsigned char>(prefix[0]));
    return refuse(HeaderCheck::not_a_table, why);
  }
  if (prefix.size() < kHeaderPrefix) return damaged("the file holds only " + n(prefix.size()) + " bytes, less than a header");
  header_len = get_u16(prefix.data() + 8);
  // At least one descriptor and the terminator.
  if (header_len < kHeaderPrefix + 32 + 1) return damaged("header length " + n(header_len) + " leaves no room for a field");
  if (header_len > file_size)
    return damaged("header length " + n(header_len) + " but the file holds " + n(file_size) + " bytes");
  return {};
}

HeaderCheck parse_header(std::string_view h, std::uint64_t file_size, Layout& out, Versions versions) {
  std::uint32_t header_len = 0;
  if (auto c = header_length(h, file_size, header_len, versions); !c.good()) return c;
  // header_length compares only with the file size; the loop below indexes h up to header_len, so
  // the caller must have read that much.
  if (h.size() < header_len) return damaged("header length " + n(header_len) + " but only " + n(h.size()) + " bytes read");
  Layout l;
  l.version = static_cast<std::uint8_t>(h[0]);
  l.language = static_cast<std::uint8_t>(h[29]);
  l.count = get_u32(h.data() + 4);
  l.header_len = header_len;
  l.record_len = get_u16(h.data() + 10);

  std::size_t pos = kHeaderPrefix;
  // Offset 0 is the record's flag byte, so the first field starts at 1.
  std::uint32_t offset = 1;
  while (true) {
    // A descriptor needs its 32 bytes and at least one more behind it for the end mark. With
    // header_len 65 the descriptor at 32 passes, since 64 is below 65, and byte 64 must then be
    // the end mark. This keeps every read through d inside the header.
    if (pos >= header_len || (h[pos] != kTerminator && pos + 32 >= header_len))
      return damaged("the field descriptors have no end mark 0x0D within the header");
    // Bytes between the end mark and header_len are not examined, which lets the longer FoxPro
    // headers through.
    if (h[pos] == kTerminator) break;
    const char* d = h.data() + pos;
    std::size_t name_len = 0;
    while (name_len < 11 && d[name_len] != '\0') ++name_len;
    // Bytes after the name's NUL should be NULs too; some writers leave
    // garbage there, which does no harm, so only the name itself is checked.
    FieldDef f;
    f.name = upper_ascii(std::string_view(d, name_len));
    f.type = upper_ascii(d[11]);
    f.len = static_cast<unsigned char>(d[16]);
    f.dec = static_cast<unsigned char>(d[17]);
    const std::string which = "field " + n(l.fields.size() + 1);
    if (!valid_field_name(f.name)) return damaged(which + " has no valid name");
    if (!valid_stored_field(f))
      return damaged(which + " (" + f.name + ") has type " + std::string(1, f.type) + ", length " + n(f.len) + " and " +
                     n(f.dec) + " decimals");
    // Both names are already in upper case, so "Call" and "CALL" count as the same field.
    for (const auto& g : l.fields)
      if (g.name == f.name) return damaged("field " + f.name + " appears twice");
    l.offsets.push_back(offset);
    offset += static_cast<std::uint32_t>(f.len);
    l.fields.push_back(std::move(f));
    pos += 32;
  }
  if (l.fields.empty()) return damaged("the header describes no field");
  // The offset is now one past the last field: lengths 10 and 5 require a record length of 1 + 10
  // + 5 = 16.
  if (offset != l.record_len)
    return damaged("record length " + n(l.record_len) + " but the fields take " + n(offset) + " bytes");
  // The product is taken in 64 bits because a large count would wrap in 32 and could pass. With
  // header 97, record length 16 and 32097 bytes, a count of 2001 is refused and the message names
  // 2000 records. Extra bytes after the records are accepted.
  const std::uint64_t data = static_cast<std::uint64_t>(l.count) * l.record_len;
  if (header_len + data > file_size)
    return damaged("record count " + n(l.count) + " but the file holds " + records((file_size - header_len) / l.record_len));
  // The only assignment to out, so a refused header leaves the caller's Layout as it was.
  out = std::move(l);
  return {};
}

bool stored_closed(std::string_view header, std::uint64_t file_size) {
  if (header.empty() || (static_cast<unsigned char>(header[0]) & 0x7F) != 0) return false;
  // The byte is replaced in a copy, so the ordinary checks can judge the rest of the header.
  std::string opened(header);
  opened[0] = 0x03;
  Layout l;
  return parse_header(opened, file_size, l).good();
}

Layout make_layout(const std::vector<FieldDef>& fields) {
  Layout l;
  std::uint32_t offset = 1;
  for (const auto& f : fields) {
    FieldDef g = f;
    g.name = upper_ascii(g.name);
    l.offsets.push_back(offset);
    offset += static_cast<std::uint32_t>(g.len);
    l.fields.push_back(std::move(g));
  }
  l.record_len = offset;
  // Two fields give 32 + 64 + 1 = 97 bytes.
  l.header_len = static_cast<std::uint32_t>(kHeaderPrefix + 32 * fields.size() + 1);
  return l;
}

std::string header_start(const Layout& l, Date today) {
  std::string s(12, '\0');
  s[0] = static_cast<char>(l.version);
  put_date(s.data() + 1, today);
  put_u32(s.data() + 4, l.count);
  put_u16(s.data() + 8, l.header_len);
  put_u16(s.data() + 10, l.record_len);
  return s;
}

std::string header_bytes(const Layout& l, Date today) {
  // The zero fill supplies the NULs that pad each name and the bytes that nothing below sets.
  // header_len must leave room for all descriptors and the end mark, as make_layout computes it.
  std::string s(l.header_len, '\0');
  std::memcpy(s.data(), header_start(l, today).data(), 12);
  s[29] = static_cast<char>(l.language);
  for (std::size_t i = 0; i < l.fields.size(); ++i) {
    char* d = s.data() + kHeaderPrefix + 32 * i;
    std::memcpy(d, l.fields[i].name.data(), l.fields[i].name.size());
    d[11] = l.fields[i].type;
    d[16] = static_cast<char>(l.fields[i].len);
    d[17] = static_cast<char>(l.fields[i].dec);
  }
  s[kHeaderPrefix + 32 * l.fields.size()] = kTerminator;
  return s;
}

}  // namespace veldora::table
