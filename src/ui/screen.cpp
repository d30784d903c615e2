/*
 * Holds the writing and reading of the screen's cells, one code page 437 byte and one colour each.
 * Writes are clipped at the edges; the readers do not check the row.
 */
#include "ui/screen.h"

#include "base/cp437.h"

namespace veldora::ui {

void Screen::put(int row, int col, std::string_view text, Attr attr) {
  if (row < 0 || row >= kRows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    // Text starting left of the screen loses only its hidden part: "ABCD" at column -2 shows C at
    // column 0.
    if (c < 0) continue;
    if (c >= kCols) break;
    at(row, c) = Cell{static_cast<uint8_t>(text[i]), attr};
  }
}

void Screen::fill(int top, int left, int bottom, int right, uint8_t ch, Attr attr) {
  for (int r = top < 0 ? 0 : top; r <= bottom && r < kRows; ++r)
    for (int c = left < 0 ? 0 : left; c <= right && c < kCols; ++c) at(r, c) = Cell{ch, attr};
}

std::string Screen::row_bytes(int row) const {
  std::string s(kCols, ' ');
  for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(at(row, c).ch);
  return s;
}

std::string Screen::row_text(int row) const { return utf8(row_bytes(row)); }

std::string Screen::text_at(int row, int col, int len) const {
  // The cut is made on bytes, one per column, before conversion, because a character can take
  // several bytes in UTF-8.
  return utf8(row_bytes(row).substr(col, len));
}

std::string Screen::text() const {
  std::string s;
  for (int r = 0; r < kRows; ++r) s += row_text(r) + "\n";
  return s;
}

}  // namespace veldora::ui
