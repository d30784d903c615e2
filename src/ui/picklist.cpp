#include "ui/picklist.h"

#include <algorithm>

#include "ui/keys.h"

namespace veldora::ui {

namespace {
int fold(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

int pick_list(Console& con, int top, int left, int bottom, int right, const std::vector<std::string>& all) {
  int n = 0;
  while (n < static_cast<int>(all.size()) && !all[n].empty()) ++n;
  if (n == 0) return 0;
  const int width = right - left + 1;
  const int rows = std::min(bottom - top + 1, n);
  int cur = 0, first = 0;  // current text and the text on the window's top row
  bool cursor = con.screen().cursor_visible;
  con.cursor_on(false);

  auto draw = [&] {
    for (int r = 0; r < rows; ++r) {
      int i = first + r;
      std::string t = all[i].substr(0, width);
      t.resize(width, ' ');
      if (i == cur) con.say_enhanced(top + r, left, t);
      else con.say(top + r, left, t);
    }
  };
  auto go = [&](int i) {
    cur = std::clamp(i, 0, n - 1);
    if (cur < first) first = cur;
    if (cur >= first + rows) first = cur - rows + 1;
  };
  int result = -1;
  while (result < 0) {
    draw();
    int k = con.wait();
    switch (k) {
      case key::Up: go(cur - 1); break;
      case key::Down: go(cur + 1); break;
      case key::PgUp:
        first = std::max(0, first - rows);
        go(cur - rows);
        break;
      case key::PgDn:
        first = std::min(n - rows, first + rows);
        go(cur + rows);
        break;
      case key::Home: case key::CtrlPgUp: go(0); break;
      case key::End: case key::CtrlPgDn: go(n - 1); break;
      case key::CtrlHome: cur = first; break;
      case key::CtrlEnd: cur = first + rows - 1; break;
      case key::Enter: result = cur + 1; break;
      case key::Esc: case key::Left: case key::Right: result = 0; break;
      default:
        if (key::printable(k)) {
          for (int step = 1; step <= n; ++step) {
            int i = (cur + step) % n;
            if (fold(static_cast<unsigned char>(all[i][0])) == fold(k)) {
              go(i);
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
