// The text helpers every part of the program shares.
//
// Stored texts are blank-padded to their field's width, so "empty" means
// nothing but blanks and most comparisons want the text without its
// trailing blanks. Upper-casing touches ASCII letters only: the other code
// page 437 letters (umlauts) stay as they are typed.
#pragma once

#include <string>
#include <string_view>

namespace veldora {

// True when the text holds nothing but blanks (the empty text included).
inline bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
// The text without its trailing blanks.
inline std::string_view trimmed(std::string_view s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// What counts as white space around a value: blanks only (the stored
// texts), blanks and tabs (a field of a CSV or text line), or every
// character C calls a space (lines of files from other systems).
inline constexpr std::string_view kBlanks = " ";
inline constexpr std::string_view kBlanksAndTabs = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
// The text without the characters of `around` before and after it.
inline std::string_view trim(std::string_view s, std::string_view around = kBlanks) {
  const std::size_t first = s.find_first_not_of(around);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(around) - first + 1);
}
// The text cut or padded with blanks to n positions, as a table field holds it.
inline std::string pad_or_cut(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

// The text as a message may show it to a terminal: printable ASCII as it
// stands, every other byte (control characters, an escape sequence's ESC,
// bytes of 0x80 and above) as \xNN, so that a value typed or read from a
// file can be echoed without reaching the terminal as anything but text.
inline std::string escaped(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

inline char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper_ascii(c);
  return out;
}
// True when the texts differ at most in the case of their ASCII letters.
inline bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

}  // namespace veldora
