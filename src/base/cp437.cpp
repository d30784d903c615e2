/*
 * Converts text between code page 437 and UTF-8, with single Unicode code points as the step
 * between. Two tables and one special case give the code point of a byte; the way back uses a map
 * built from that same function on first use, so both directions agree. The string functions do
 * the UTF-8 decoding and encoding around these lookups.
 */
#include "base/cp437.h"

#include <array>
#include <unordered_map>

namespace veldora {
namespace {

// Bytes 0x00-0x1F show as the PC's glyphs; 0x7F as the house.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by the byte less 0x80, so the order of the entries is the mapping itself.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

const std::unordered_map<char32_t, uint8_t>& reverse() {
  // Built once, on the first call, and never freed, so it can still be used while other static
  // objects are being destroyed.
  static const auto* map = [] {
    auto* m = new std::unordered_map<char32_t, uint8_t>;
    // Byte 0 has the space as its glyph and is left out, so no code point turns into a zero byte.
    for (int b = 255; b >= 1; --b) (*m)[cp437_to_unicode(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
    (*m)[U' '] = ' ';
    (*m)[0x03B2] = 0xE1;  // Greek beta typed for the sharp s glyph
    return m;
  }();
  return *map;
}

}  // namespace

// The order of the tests matters: 0x7F has to be caught before the plain ASCII range returns it
// unchanged. As an example, 0x84 reads kHigh[4], which is U+00E4.
char32_t cp437_to_unicode(uint8_t b) {
  if (b < 32) return kLow[b];
  if (b == 0x7F) return 0x2302;
  if (b < 0x80) return b;
  return kHigh[b - 0x80];
}

std::optional<uint8_t> unicode_to_cp437(char32_t cp) {
  // Printable ASCII maps to itself without touching the map. Control codes are not in the map,
  // which holds the glyphs of the low bytes instead, so a line feed given here yields nullopt.
  if (cp >= 32 && cp < 127) return static_cast<uint8_t>(cp);
  auto it = reverse().find(cp);
  if (it == reverse().end()) return std::nullopt;
  return it->second;
}

// The size of the code point picks one to four bytes: the lead byte carries the length mark and
// the top bits, and each further byte six bits under 0x80. U+00E4 becomes C3 A4, and U+2554
// becomes E2 95 94.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp437(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // The top bits of the lead byte give the length and the rest start the code point. C3 A4
    // starts with 3, which shifted by six and joined with 0x24 is U+00E4, byte 0x84. A byte that
    // cannot lead a sequence costs one '?' and the scan resumes at the next.
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    size_t n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
    else { out += '?'; ++i; continue; }
    // A sequence cut off by the end of the text gives a single '?' and ends the loop before any
    // byte past the end is read.
    if (i + n > s.size()) { out += '?'; break; }
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    // ASCII is copied here, control codes included, because unicode_to_cp437 would refuse a line
    // feed and turn it into '?'.
    if (cp < 0x80) { out += static_cast<char>(cp); continue; }
    auto b = unicode_to_cp437(cp);
    out += b ? static_cast<char>(*b) : '?';
  }
  return out;
}

std::string utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    // Control bytes are shown as glyphs, so this does not undo cp437() for them: a line feed comes
    // out as U+25D9, not as a line break.
    if (c >= 32 && c < 127) out += static_cast<char>(c);
    else append_utf8(out, cp437_to_unicode(c));
  }
  return out;
}

}  // namespace veldora
