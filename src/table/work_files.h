// Plain file routines of the program: the first-byte switch of the callbook
// table and the deletion of work files.
//
// CALLBOOK.DAT is kept with 0 in its first byte while the program does not
// use it, so that no table routine opens it; DATON writes 3 there before an
// opening, DATOFF 0 after. Names are matched without regard to case.
#pragma once

#include <optional>
#include <string>

#include "table/file_system.h"
#include "table/site.h"

namespace veldora::table {

// Writes 3 into the first byte of the file; false when the file cannot be
// opened for reading and writing (nothing changes then).
bool DATON(const std::string& FNAME, FileSystem& fs = posix_file_system());
// The same with 0.
bool DATOFF(const std::string& FNAME, FileSystem& fs = posix_file_system());
// Writes `byte` at offset 0: 0, or the errno that kept it from the file
// (EACCES for a file the system opens for reading only).
int set_first_byte(const std::string& name, char byte, FileSystem& fs = posix_file_system());
// The first byte of the file; nullopt when it cannot be read or is empty.
std::optional<unsigned char> first_byte(const std::string& name, FileSystem& fs = posix_file_system());

// Removes a work file by the file system call; false when there is no such
// file. Any other failure is the "RUN error" of the error screens.
bool delete_work_file(const std::string& name, const Site& site, FileSystem& fs = posix_file_system());

}  // namespace veldora::table
