// A window of rows over a list: which entry is current and which stands on
// the window's top row. Shared by the pick list and the table browser, so
// that their keys move alike: a step scrolls at the window's edges, a page
// moves the window and the current entry by one window.
#pragma once

#include <algorithm>

namespace veldora::ui {

struct ScrollWindow {
  int count = 0;  // entries in the list
  int rows = 1;   // rows of the window
  int cur = 0;    // current entry
  int first = 0;  // entry on the top row

  // Makes entry i current (clamped), scrolling as little as needed.
  void go(int i) {
    if (count == 0) return;
    cur = std::clamp(i, 0, count - 1);
    if (cur < first) first = cur;
    if (cur >= first + rows) first = cur - rows + 1;
  }
  void page_up() {
    first = std::max(0, first - rows);
    go(cur - rows);
  }
  void page_down() {
    first = std::max(0, std::min(count - rows, first + rows));
    go(cur + rows);
  }
  // Entry i current on the top row, unless that leaves the window part empty.
  void start_at(int i) {
    cur = count == 0 ? 0 : std::clamp(i, 0, count - 1);
    first = std::max(0, std::min(cur, count - rows));
  }
};

}  // namespace veldora::ui
