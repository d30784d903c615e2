/*
 * Runs the arguments, without the program name, as a command whose result becomes the exit status.
 */
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return veldora::cli::run(args);
}
