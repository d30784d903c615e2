// The one-instance lock as the commands without a screen (init, prefixes,
// demo) take it: the same lock as the screen program's, on the directory
// they write in, with the reason it cannot be had as a line for the operator.
#pragma once

#include <string>

#include "table/dir_lock.h"

namespace veldora::table {

// Takes lock on dir ("" is the current directory). "" when it is held, or
// why not: "another VELDORA is working on the data directory DIR" when
// another program holds it, "cannot lock the data directory DIR: reason"
// otherwise ("this data directory" for "."). `shown`, when given, is the
// name DIR in the messages (a program that has changed into its data
// directory locks "." but names the directory it was given).
std::string lock_data_dir(DirLock& lock, const std::string& dir, const std::string& shown = {});

}  // namespace veldora::table
