#include "platform/cell_look.h"

#include <gtest/gtest.h>

#include "platform/small_window.h"

namespace veldora::platform {
namespace {

using ui::make_attr;

TEST(CellLook, PcColoursOnTerminalsOfEachKind) {
  struct Case {
    ui::Attr attr;
    int colours;
    CellLook look;
  } cases[] = {
      {make_attr(0, 3), 256, {0, 6, false, false}},    // the menu scheme: black on cyan
      {make_attr(15, 1), 256, {15, 4, false, false}},  // bright white on blue: colour 15
      {make_attr(15, 1), 16, {15, 4, false, false}},
      {make_attr(15, 1), 8, {7, 4, true, false}},      // eight colours: bold instead
      {make_attr(4, 7), 8, {1, 7, false, false}},      // red on white
      {make_attr(14, 6), 256, {11, 3, false, false}},  // yellow (bright brown) on brown
      {make_attr(5, 2), 256, {5, 2, false, false}},
      {make_attr(0, 3), 0, {7, 0, false, true}},       // no colours: light background reversed
      {make_attr(15, 1), 0, {7, 0, true, false}},      // dark background, bright text: bold
  };
  for (const auto& c : cases)
    EXPECT_EQ(cell_look(c.attr, c.colours), c.look) << "attr " << int(c.attr) << " colours " << c.colours;
}

std::string without_blanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

TEST(SmallWindow, RequestFitsTheWindowItAppearsIn) {
  struct Case {
    int rows, cols;
    const char* size;
  } cases[] = {{20, 60, "60x20"}, {24, 80, "80x24"}, {25, 10, "10x25"}, {3, 4, "4x3"}};
  for (const auto& c : cases) {
    const std::string full =
        std::string("Please make this window at least 80 columns by 25 rows (now ") + c.size + ").";
    auto lines = small_window_text(c.rows, c.cols);
    std::string joined;
    for (const auto& l : lines) {
      EXPECT_LE(l.size(), static_cast<size_t>(c.cols)) << l;
      joined += l;
    }
    EXPECT_EQ(without_blanks(joined), without_blanks(full)) << c.size;  // words too long are cut, not lost
  }
  EXPECT_EQ(small_window_text(24, 80).size(), 1u);
  EXPECT_EQ(small_window_text(20, 60)[1], "60x20).");
  EXPECT_FALSE(window_fits(24, 80));
  EXPECT_FALSE(window_fits(25, 79));
  EXPECT_TRUE(window_fits(25, 80));
}

}  // namespace
}  // namespace veldora::platform
