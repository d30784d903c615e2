/*
 * Tests the window against the screen's size and wraps the request for a larger one greedily, word
 * by word, to the present width.
 */
#include "platform/small_window.h"

#include <sstream>

#include "ui/screen.h"

namespace veldora::platform {

bool window_fits(int rows, int cols) { return rows >= ui::kRows && cols >= ui::kCols; }

std::vector<std::string> small_window_text(int rows, int cols) {
  std::string text = "Please make this window at least " + std::to_string(ui::kCols) + " columns by " +
                     std::to_string(ui::kRows) + " rows (now " + std::to_string(cols) + "x" +
                     std::to_string(rows) + ").";
  std::vector<std::string> lines;
  // With a width of 0 the cutting loop below would remove nothing and never end.
  if (cols <= 0) return lines;
  const auto width = static_cast<size_t>(cols);
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    // An overlong word starts its own line, as the one before was pushed; at width 3 "Please"
    // gives "Ple" and leaves "ase" to go on.
    while (line.size() > width) {
      lines.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace veldora::platform
