// The request shown instead of the screen while the window is too small.
//
// The program's screen needs 80 columns by 25 rows; a smaller window shows
// only this request, word-wrapped to its width, until it is large enough.
#pragma once

#include <string>
#include <vector>

namespace veldora::platform {

bool window_fits(int rows, int cols);

// The request's lines, none longer than cols (words longer than a line are cut).
std::vector<std::string> small_window_text(int rows, int cols);

}  // namespace veldora::platform
