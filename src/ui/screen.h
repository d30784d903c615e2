// The 25 x 80 grid of cells that every screen draws into.
//
// A cell is a code page 437 byte and an attribute. The grid also holds the
// cursor (position and whether it is shown). Back ends only read it; all
// drawing goes through Console, which applies the current colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/color.h"

namespace veldora::ui {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  Attr attr = make_attr(7, 0);
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  Cell& at(int row, int col) { return cells_[row * kCols + col]; }
  const Cell& at(int row, int col) const { return cells_[row * kCols + col]; }

  // Writes text from a position in one attribute; what passes column 79 is lost.
  void put(int row, int col, std::string_view text, Attr attr);
  void fill(int top, int left, int bottom, int right, uint8_t ch, Attr attr);

  int cursor_row = 0;
  int cursor_col = 0;
  bool cursor_visible = true;

  // One row as code page 437 bytes, and as UTF-8 (for tests and messages).
  std::string row_bytes(int row) const;
  std::string row_text(int row) const;
  // cols [left, left+len) of a row as UTF-8.
  std::string text_at(int row, int col, int len) const;
  // All 25 rows as UTF-8, each ended by a newline.
  std::string text() const;

  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace veldora::ui
