// The whole program as main() runs it: options, data directory, terminal,
// the main program, and the way out (tables closed, terminal restored,
// report line on stderr).
#pragma once

#include <string>
#include <vector>

namespace veldora::app {

// args without the program name; returns the exit status.
int run(const std::vector<std::string>& args);

}  // namespace veldora::app
