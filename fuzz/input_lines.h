// What the fuzz targets of the line-based readers share: the input's lines
// as the readers count them (a line end is LF; a last line without one is
// a line too), and a check that stops the run at once.
#pragma once

#include <cstdlib>
#include <string_view>
#include <vector>

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline std::vector<std::string_view> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t lf = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}
