/*
 * Runs a light-bar menu: items are drawn as they are added, then run moves the highlight with the
 * keys until one is chosen or Esc is pressed. Inside run, positions count from 0, while start and
 * the result count from 1, which leaves 0 free for Esc. The item list is emptied at the end, so a
 * menu must be filled again before its next run. boxed_menu wraps such a run in a box and puts the
 * screen back.
 */
#include "ui/menu.h"

#include <cctype>

#include "ui/keys.h"

namespace veldora::ui {

void Menu::add(int row, int col, std::string text, std::optional<std::string> message) {
  // An item beyond the 32nd is dropped silently and is not drawn either.
  if (items_.size() >= 32) return;
  items_.push_back({row, col, std::move(text), std::move(message)});
  draw(items_.size() - 1, false);
}

void Menu::draw(size_t i, bool highlighted) {
  const Item& it = items_[i];
  if (highlighted) con_.say_enhanced(it.row, it.col, it.text);
  else con_.say(it.row, it.col, it.text);
}

int Menu::run(int start) {
  auto items = std::move(items_);
  items_.clear();
  if (items.empty()) return 0;
  items_ = items;  // draw() reads items_
  int n = static_cast<int>(items_.size());
  // With five items, start 0 gives position 0, 3 gives 2 and 9 gives 4.
  int cur = start < 1 ? 0 : (start > n ? n - 1 : start - 1);

  // The message on the message row belongs to the highlighted item.
  std::optional<std::string> shown;
  int shown_col = 0;
  auto show = [&](int i) {
    draw(i, true);
    const auto& msg = items_[i].message;
    // An item without a message leaves the previous one standing, and shown still describes it, so
    // that the next message can erase it at its own column and length.
    if (!msg) return;
    if (shown) con_.blank(23, shown_col, 23, shown_col + static_cast<int>(shown->size()) - 1);
    shown_col = centred_col(msg->size());
    con_.say(23, shown_col, *msg);
    shown = msg;
  };
  show(cur);
  int result = -1;
  while (result < 0) {
    // At either end of the list i stays equal to cur, so nothing is redrawn.
    int i = cur;
    con_.set_cursor(items_[i].row, items_[i].col);
    int k = con_.wait();
    switch (k) {
      case key::Up:
      case key::Left: i = cur > 0 ? cur - 1 : cur; break;
      case key::Down:
      case key::Right: i = cur < n - 1 ? cur + 1 : cur; break;
      case key::Home: i = 0; break;
      case key::End: i = n - 1; break;
      case key::Enter:
      case key::PgUp:
      case key::PgDn:
      case key::CtrlW: result = cur + 1; break;
      case key::Esc: result = 0; break;
      default:
        if (key::printable(k)) {
          // A first letter chooses at once, without Enter. The search starts at the top, so of
          // several items with the same letter only the first can be reached this way.
          for (int j = 0; j < n; ++j) {
            const std::string& t = items_[j].text;
            if (!t.empty() && key::fold(static_cast<unsigned char>(t[0])) == key::fold(k)) {
              if (j != cur) {
                draw(cur, false);
                show(j);
              }
              cur = j;
              result = j + 1;
              break;
            }
          }
        }
    }
    if (result < 0 && i != cur) {
      draw(cur, false);
      cur = i;
      show(cur);
    }
  }
  items_.clear();
  return result;
}

void boxed_menu(Console& con, int bottom, std::span<const char* const> items, int start,
                const std::function<void(int)>& chosen) {
  // The screen has to be saved before the box is drawn, and is restored only after chosen has
  // returned.
  const SavedScreen saved = con.save();
  con.box(6, 15, bottom, 29, false);
  Menu m(con);
  for (size_t i = 0; i < items.size(); ++i) m.add(7 + static_cast<int>(i), 16, items[i]);
  chosen(m.run(start));
  con.restore(saved);
}

}  // namespace veldora::ui
