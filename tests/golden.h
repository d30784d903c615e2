// Golden screens: a whole screen compared with a file saved beside the tests.
//
// tests/golden/NAME.txt holds the 25 rows as UTF-8 text with their trailing
// blanks dropped; where colour matters it goes on with the attribute of
// every cell, one letter per cell, a legend naming each letter's colours
// ("a W+/B"), and the cursor. A test compares the whole file at once, so a
// failure shows every row that changed. Run the tests with
// VELDORA_UPDATE_GOLDEN=1 to write the files from the screens instead, and
// review the change as a diff before committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ui/color.h"
#include "ui/screen.h"

namespace veldora::test {

inline std::string golden_path(const std::string& name) { return std::string(VELDORA_GOLDEN_DIR) + "/" + name + ".txt"; }

// The colour string of an attribute, as the colour schemes write it.
inline std::string colour_name(ui::Attr a) {
  static const char* const names[] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  const int fg = ui::fg_of(a), bg = ui::bg_of(a);
  return std::string(names[fg & 7]) + (fg & 8 ? "+" : "") + "/" + names[bg];
}

// The 25 rows as text, trailing blanks dropped.
inline std::string screen_text(const ui::Screen& s) {
  std::string out;
  for (int r = 0; r < ui::kRows; ++r) {
    std::string row = s.row_text(r);
    row.erase(row.find_last_not_of(' ') + 1);
    out += row + "\n";
  }
  return out;
}

inline std::string golden_form(const ui::Screen& s, bool with_attributes) {
  std::string out = screen_text(s);
  if (!with_attributes) return out;
  std::map<ui::Attr, char> letter;
  std::string legend, cells;
  for (int r = 0; r < ui::kRows; ++r) {
    for (int c = 0; c < ui::kCols; ++c) {
      const ui::Attr a = s.at(r, c).attr;
      if (!letter.count(a)) {
        const char l = static_cast<char>(letter.size() < 26 ? 'a' + letter.size() : 'A' + letter.size() - 26);
        letter[a] = l;
        legend += std::string(1, l) + " " + colour_name(a) + "\n";
      }
      cells += letter[a];
    }
    cells += "\n";
  }
  out += "-- attributes\n" + cells + "-- legend\n" + legend;
  out += "-- cursor " + std::to_string(s.cursor_row) + "," + std::to_string(s.cursor_col) +
         (s.cursor_visible ? "" : " hidden") + "\n";
  return out;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Compares the screen with tests/golden/NAME.txt, or writes that file when
// VELDORA_UPDATE_GOLDEN=1.
inline void expect_golden(const ui::Screen& s, const std::string& name, bool with_attributes = true) {
  const std::string got = golden_form(s, with_attributes);
  const std::string path = golden_path(name);
  const char* update = std::getenv("VELDORA_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << got;
    return;
  }
  const std::string want = read_file(path);
  ASSERT_FALSE(want.empty()) << path << " is missing: run the tests with VELDORA_UPDATE_GOLDEN=1 to write it";
  EXPECT_EQ(got, want) << "the screen differs from " << path
                       << " (VELDORA_UPDATE_GOLDEN=1 writes the new screen there for review)";
}

// The text rows of a golden file (its first 25 lines).
inline std::string golden_text(const std::string& name) {
  std::istringstream in(read_file(golden_path(name)));
  std::string out, line;
  for (int r = 0; r < ui::kRows && std::getline(in, line); ++r) out += line + "\n";
  return out;
}

}  // namespace veldora::test
