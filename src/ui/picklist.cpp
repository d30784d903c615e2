/*
 * Shows texts in a scrolling window and lets the operator pick one. Each pass redraws the visible
 * rows from the window's first and current positions, then lets one key move them or end the loop.
 */
#include "ui/picklist.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/scroll_window.h"

namespace veldora::ui {

int pick_list(Console& con, int top, int left, int bottom, int right, const std::vector<std::string>& all) {
  // Each of the first n texts has at least one character, which the search by first letter below
  // relies on.
  int n = 0;
  while (n < static_cast<int>(all.size()) && !all[n].empty()) ++n;
  if (n == 0) return 0;
  const int width = right - left + 1;
  const int rows = std::min(bottom - top + 1, n);
  ScrollWindow w{n, rows, 0, 0};
  bool cursor = con.screen().cursor_visible;
  con.cursor_on(false);

  auto draw = [&] {
    for (int r = 0; r < rows; ++r) {
      int i = w.first + r;
      std::string t = all[i].substr(0, width);
      // Padding to the full width lets the bar span the window and wipes what a longer text left
      // there.
      t.resize(width, ' ');
      if (i == w.cur) con.say_enhanced(top + r, left, t);
      else con.say(top + r, left, t);
    }
  };
  int result = -1;
  while (result < 0) {
    draw();
    int k = con.wait();
    switch (k) {
      case key::Up: w.go(w.cur - 1); break;
      case key::Down: w.go(w.cur + 1); break;
      case key::PgUp: w.page_up(); break;
      case key::PgDn: w.page_down(); break;
      case key::Home: case key::CtrlPgUp: w.go(0); break;
      case key::End: case key::CtrlPgDn: w.go(n - 1); break;
      case key::CtrlHome: w.cur = w.first; break;
      // The window stays put: with first 3 and 5 rows the bar goes to 7.
      case key::CtrlEnd: w.cur = w.first + rows - 1; break;
      case key::Enter: result = w.cur + 1; break;
      case key::Esc: case key::Left: case key::Right: result = 0; break;
      default:
        if (key::printable(k)) {
          // The search starts behind the current text and wraps: with n = 5 and cur = 3 it tries
          // 4, 0, 1, 2, 3. Repeating a letter thus steps through its texts; a match only moves the
          // bar.
          for (int step = 1; step <= n; ++step) {
            int i = (w.cur + step) % n;
            if (key::fold(static_cast<unsigned char>(all[i][0])) == key::fold(k)) {
              w.go(i);
              break;
            }
          }
        }
    }
  }
  draw();
  con.cursor_on(cursor);
  return result;
}

}  // namespace veldora::ui
