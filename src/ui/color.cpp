/*
 * Turns colour strings into attribute bytes: parse_colors cuts the text at its commas, parse_pair
 * cuts each piece at the slash, and parse_side maps one side's letters to 0-7. A pair that cannot
 * be read gives no error; the current colour simply stays.
 */
#include "ui/color.h"

#include <cctype>
#include <string>

namespace veldora::ui {
namespace {

// One side of a pair: letters, maybe "+"; blank means black.
std::optional<int> parse_side(std::string_view s, bool& bright) {
  std::string letters;
  for (char c : s) {
    if (c == '+') bright = true;
    else if (c == '*' || c == ' ') continue;  // blink has no place on a terminal
    else letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (letters.empty() || letters == "N") return 0;
  if (letters == "B") return 1;
  if (letters == "G") return 2;
  if (letters == "BG" || letters == "GB") return 3;
  if (letters == "R") return 4;
  if (letters == "RB" || letters == "BR") return 5;
  if (letters == "GR" || letters == "RG") return 6;
  if (letters == "W") return 7;
  return std::nullopt;
}

}  // namespace

std::optional<Attr> parse_pair(std::string_view text) {
  auto slash = text.find('/');
  std::string_view fg = text.substr(0, slash);
  // Without a slash the background is blank, which parse_side takes as black.
  std::string_view bg = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
  // Both sides set the same flag, so "R/W+" gives foreground 4 | 8 = 12 on 7, the byte 0x7C.
  bool bright = false;
  auto f = parse_side(fg, bright);
  auto b = parse_side(bg, bright);
  if (!f || !b) return std::nullopt;
  return make_attr(*f | (bright ? 8 : 0), *b);
}

Colors parse_colors(std::string_view text, Colors current) {
  auto comma = text.find(',');
  auto std_part = text.substr(0, comma);
  if (!std_part.empty())
    if (auto a = parse_pair(std_part)) current.standard = *a;
  if (comma != std::string_view::npos) {
    auto enh = text.substr(comma + 1);
    // Whatever follows a second comma is dropped.
    enh = enh.substr(0, enh.find(','));
    if (!enh.empty())
      if (auto a = parse_pair(enh)) current.enhanced = *a;
  }
  return current;
}

}  // namespace veldora::ui
