/*
 * Carries text between code page 437 and ADIF files, with Unicode code points as the step between.
 * Both directions fall back on the same transliteration where the target has no such character.
 * For reading, each code point is decoded, raised to its capital and only then looked up in code
 * page 437. One character can become two letters, so a result may be longer in characters than its
 * source.
 */
#include "log/adif/adif_text.h"

#include "base/cp437.h"

namespace veldora::adif {

namespace {

// ASCII forms of U+00C0 … U+00FF; "" where there is none.
constexpr const char* kLatin1[64] = {
    "A", "A", "A", "A", "AE", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O",  "O", "OE", "x", "OE", "U", "U", "U", "UE", "Y", "TH", "SS",
    "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o",  "o", "oe", "",  "oe", "u", "u", "u", "ue", "y", "th", "y"};
// Base letters of U+0100 … U+017F; '#' marks the ligatures IJ and OE.
constexpr std::string_view kLatinA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi##JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo##RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

std::string transliterated(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return std::string(1, static_cast<char>(cp));
  if (cp >= 0xC0 && cp <= 0xFF) {
    std::string s = kLatin1[cp - 0xC0];
    return s.empty() ? "?" : s;
  }
  if (cp >= 0x100 && cp <= 0x17F) {
    const char c = kLatinA[cp - 0x100];
    if (c != '#') return std::string(1, c);
    // In both ligature pairs the even code point is the capital: U+0132 gives IJ, U+0153 gives oe.
    const bool upper = cp % 2 == 0;
    if (cp < 0x140) return upper ? "IJ" : "ij";
    return upper ? "OE" : "oe";
  }
  return "?";
}

char32_t capital(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  // U+00F7 is the division sign; 0x20 below it is the multiplication sign, not a capital.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  if (cp >= 0x100 && cp <= 0x17F) {
    // Pairs of capital and small letter, the capital first; from U+0139 to
    // U+0148 and from U+0179 on the small letter is the even one.
    const bool odd_capitals = (cp >= 0x139 && cp <= 0x148) || cp >= 0x179;
    // Letters outside the pairing stay as they are; by parity alone U+0131 would become U+0130 and
    // U+0149 would become U+0148.
    if (cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x178 || cp == 0x17F) return cp;
    if (odd_capitals ? cp % 2 == 0 : cp % 2 == 1) return cp - 1;
  }
  return cp;
}

// The next code point: UTF-8 where it decodes, else the byte as Latin-1.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int more = b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : 0;
  if (more == 0 || i + static_cast<std::size_t>(more) >= s.size()) {
    ++i;
    return b;
  }
  // The mask keeps the lead byte's payload: for C3 84 it leaves 3, and 3 << 6 | 4 is U+00C4.
  char32_t cp = b & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the bytes after it are decoded afresh.
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
  // Overlong forms, surrogates and values beyond Unicode are no valid UTF-8, so the lead byte
  // alone is taken as Latin-1.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return b;
  }
  i += static_cast<std::size_t>(more) + 1;
  return cp;
}

}  // namespace

std::string ascii_text(std::string_view cp437_text) {
  bool plain = true;
  for (char c : cp437_text) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) return std::string(cp437_text);
  std::string out;
  out.reserve(cp437_text.size());
  for (char c : cp437_text) {
    const auto b = static_cast<unsigned char>(c);
    out += b >= 0x20 && b < 0x7F ? std::string(1, c) : b < 0x80 ? "?" : transliterated(cp437_to_unicode(b));
  }
  return out;
}

std::string log_capitals(std::string_view file_text) {
  std::string out;
  out.reserve(file_text.size());
  for (std::size_t i = 0; i < file_text.size();) {
    // The capital is taken before the lookup: code page 437 has á but not Á, so á ends up as a
    // plain A.
    const char32_t cp = capital(next_code_point(file_text, i));
    if (cp < 0x20 || cp == 0x7F) {
      out += ' ';
    } else if (cp < 0x7F) {
      out += static_cast<char>(cp);
    } else if (auto b = unicode_to_cp437(cp); b && cp >= 0xA0) {
      out += static_cast<char>(*b);
    } else {
      out += transliterated(cp);
    }
  }
  return out;
}


}  // namespace veldora::adif
