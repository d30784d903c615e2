// Colour strings and the colour schemes of the screens.
//
// An attribute byte holds the foreground (0-15, bit 3 = bright) in its low
// nibble and the background (0-7) in the high one, in the PC's colour order:
// N black, B blue, G green, BG cyan, R red, RB magenta, GR brown, W white.
// A colour string "fg/bg,fg/bg" gives the standard and the enhanced pair;
// a "+" on either side makes the foreground bright.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veldora::ui {

using Attr = uint8_t;

constexpr Attr make_attr(int fg, int bg) { return static_cast<Attr>((fg & 15) | ((bg & 7) << 4)); }
constexpr int fg_of(Attr a) { return a & 15; }
constexpr int bg_of(Attr a) { return (a >> 4) & 7; }

struct Colors {
  Attr standard = make_attr(7, 0);
  Attr enhanced = make_attr(0, 7);
  friend bool operator==(const Colors&, const Colors&) = default;
};

// Applies a colour string to the current pair: a string with only the
// standard pair keeps the enhanced colour as it was.
Colors parse_colors(std::string_view text, Colors current);
// One "fg/bg" pair; nullopt when it is not a colour.
std::optional<Attr> parse_pair(std::string_view text);

// The menus and title frames, the windows and the values shown in them,
// the parameter panels and their values, and the message line's notices.
namespace scheme {
inline constexpr std::string_view menu = "N/BG,W+/B";
inline constexpr std::string_view window = "W+/RB,R/W";
inline constexpr std::string_view window_block = "R/W,W+/RB";
inline constexpr std::string_view parameter = "W+/B,B/W";
inline constexpr std::string_view parameter_block = "B/W,W+/B";
inline constexpr std::string_view error = "W+/R,R/W+";
}  // namespace scheme

}  // namespace veldora::ui
