// Taking the data directory: the one-program lock, then the clearing away
// of what a killed program left in it.
//
// Every command and the screen program take the directory this way before
// they read or write a table. Once the lock is held no other VELDORA works
// there, so what a program killed in the middle of a step left is known to
// be dead: the temporary files of a replacement ("CALLS.DAT.new") and of
// the statistics install ("STAT.NEW") are removed, and the tail of an
// append cut off before its record count is cut from the program's
// tables (told on standard error, table/unfinished_append.h). Only the
// program's own names count, in any case; nothing else in the directory
// is touched.
#pragma once

#include <string>
#include <vector>

#include "table/dir_lock.h"
#include "table/file_system.h"

namespace veldora::schema {

// What a command does in the data directory. One that writes takes the
// lock below; one that only reads takes no lock on the directory and opens
// the files on a table::SharedReads file system (table/shared_reads.h),
// under the shared lock of each file, so that it runs beside the program,
// `veldora listen` or a command that writes.
enum class Access { write, read };

// table::lock_data_dir, and when the lock is held, tidy_data_dir. "" when
// it is held, else why not.
std::string lock_data_dir(table::DirLock& lock, const std::string& dir, const std::string& shown = {});

// What tidying looks for in `dir`, with the lock held.
void tidy_data_dir(table::FileSystem& fs, const std::string& dir);

// The names a killed program may leave in the data directory: each of the
// program's files with ".new", and the statistics install's build names.
std::vector<std::string> leftover_names();

}  // namespace veldora::schema
