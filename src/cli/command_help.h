// `veldora COMMAND --help` and the usage line of a refused command line:
// the part of the program's usage text that belongs to one command, so
// that every command explains itself the same way and a new command gets
// its help and its usage line by being listed in the usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veldora::cli {

// The help of the command that args (the words after the program name)
// name, when they ask for it with --help or -h: the command's synopsis
// lines and its description from usage, the usage text. nullopt when args
// do not start with a command listed there or do not ask for help.
std::optional<std::string> command_help(const std::vector<std::string>& args, const std::string& usage);

// The synopsis lines of every form of a command (its first word), as its
// help begins with them: for adif the lines of adif export after "usage: "
// and those of adif import below them.
std::string command_synopsis(const std::string& command);
// The first of those lines without its line end: "usage: veldora squares
// [DIR] [--call CALL] [--replace]".
std::string usage_line(const std::string& command);

}  // namespace veldora::cli
