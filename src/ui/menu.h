// The light-bar menu.
//
// Items are written in the standard colour as they are added; while the
// menu runs, the highlighted item is drawn in the enhanced colour and its
// message, if any, stands centred on row 23. The highlight does not wrap.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/console.h"

namespace veldora::ui {

class Menu {
 public:
  explicit Menu(Console& con) : con_(con) {}

  // Adds an item (at most 32) and writes it at once; text and message are code page 437.
  void add(int row, int col, std::string text, std::optional<std::string> message = std::nullopt);
  // Runs the menu from item `start` (0 or out of range below: the first; above: the last);
  // returns the chosen item number, or 0 for Esc. The items are released.
  int run(int start);
  // The same as a quiet wait (ui/console.h): one of the program's menus,
  // where what came from outside may be written into the log.
  int run_quiet(int start) {
    QuietWait quiet(con_);
    return run(start);
  }

 private:
  struct Item {
    int row, col;
    std::string text;
    std::optional<std::string> message;
  };
  void draw(size_t i, bool highlighted);
  Console& con_;
  std::vector<Item> items_;
};

// A second-level menu of the selections: items from row 7, column 16,
// boxed from row 6, column 15 down to row `bottom`, column 29. `chosen`
// runs on top of it with the choice (0 for Esc) before the screen is put
// back. The log's and the callbook's selection use the same boxes.
void boxed_menu(Console& con, int bottom, std::span<const char* const> items, int start,
                const std::function<void(int)>& chosen);

// The column at which a message is centred on the message row.
inline int centred_col(size_t len) { return (80 - static_cast<int>(len)) / 2; }

}  // namespace veldora::ui
