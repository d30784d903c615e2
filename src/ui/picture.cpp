/*
 * Formats numbers for display and decides, position by position, which typed characters an entry
 * template takes. A number picture is reduced to a width and a count of decimals before
 * formatting.
 */
#include "ui/picture.h"

#include <cmath>
#include <cstdio>

namespace veldora::ui {

std::string format_number(double value, int width, int decimals) {
  char buf[64];
  double scale = std::pow(10.0, decimals);
  // Rounding here, before printing, settles ties away from zero: 2.5 without decimals becomes 3,
  // where printf alone would normally give 2.
  double r = std::round(value * scale) / scale;
  if (r == 0) r = 0;  // no "-0"
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, r);
  std::string s = buf;
  // The printf width is only a minimum, so 12345 in width 4 comes out five long and is replaced by
  // "****".
  if (static_cast<int>(s.size()) > width) return std::string(width, '*');
  return s;
}

std::string format_number(double value, std::string_view picture) {
  int width = static_cast<int>(picture.size());
  auto dot = picture.find('.');
  // "999.9" has width 5 and its dot at 3, so 5 - 3 - 1 = 1 decimal.
  int decimals = dot == std::string_view::npos ? 0 : width - static_cast<int>(dot) - 1;
  return format_number(value, width, decimals);
}

bool is_template_char(char t) {
  switch (t) {
    case '9': case '#': case '!': case 'X': case 'A': case 'N': case 'L': case 'Y':
      return true;
    default:
      return false;
  }
}

namespace {
bool is_digit(int c) { return c >= '0' && c <= '9'; }
// Letters of code page 437 that the A template takes besides A-Z: ä ö ü Ä Ö Ü ß.
bool is_letter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x84 || c == 0x94 || c == 0x81 ||
         c == 0x8E || c == 0x99 || c == 0x9A || c == 0xE1;
}
// Letters outside this list pass unchanged, ß among them.
int upper(int c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    default: return c;
  }
}
}  // namespace

int accept_char(char t, int c, bool numeric) {
  // This turns away function keys and other codes outside one byte, and since nothing below 32 is
  // accepted, 0 can stand for a refusal.
  if (c < 32 || c > 255) return 0;
  switch (t) {
    case '9':
      if (is_digit(c)) return c;
      if (numeric && (c == '-' || c == '+' || c == '.')) return c;
      return 0;
    case '#':
      return (is_digit(c) || c == ' ' || c == '-' || c == '+' || c == '.') ? c : 0;
    case '!':
      return upper(c);
    case 'X':
      return c;
    case 'A':
      return is_letter(c) ? c : 0;
    case 'N':
      return (is_letter(c) || is_digit(c)) ? c : 0;
    case 'L': {
      int u = upper(c);
      // L keeps the character as typed, while Y below stores the capital: y stays y here but
      // becomes Y there.
      return (u == 'Y' || u == 'J' || u == 'T' || u == 'N' || u == 'F') ? c : 0;
    }
    case 'Y': {
      int u = upper(c);
      return (u == 'Y' || u == 'N') ? u : 0;
    }
    default:
      return 0;
  }
}

}  // namespace veldora::ui
