// What the program says about itself: the usage text, the one place where
// every command's synopsis and description are written (the help of one
// command and the usage line of a refused command line are read from it),
// and the version.
#pragma once

#include <string>

namespace veldora::cli {

std::string usage_text();
std::string version_text();
std::string version_number();  // "4.01"

}  // namespace veldora::cli
