// How the work of a command without the screen gives up: the one line that
// says why, naming the file and the reason, and the exit status. The
// command's front end writes the line after its own lead and returns the
// status; failures of the table engine stay Errors.
#pragma once

#include <string>

namespace veldora {

struct CommandFailure {
  std::string line;
  int status = 2;
};

}  // namespace veldora
