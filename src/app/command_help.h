// `veldora COMMAND --help`: the part of the program's usage text that
// belongs to one command, so that every command explains itself the same
// way and a new command gets its help by being listed in the usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veldora::app {

// The help of the command that args (the words after the program name)
// name, when they ask for it with --help or -h: the command's synopsis
// lines and its description from usage, the usage text. nullopt when args
// do not start with a command listed there or do not ask for help.
std::optional<std::string> command_help(const std::vector<std::string>& args, const std::string& usage);

}  // namespace veldora::app
