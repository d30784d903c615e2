// Plain file routines of the program: the first-byte switch of the callbook
// table and the deletion of work files.
//
// CALLBOOK.DAT is kept with 0 in its first byte while the program does not
// use it, so that no table routine opens it; mark_in_use writes 3 there before an
// opening, mark_at_rest 0 after. The switch is made only on a file that opens as
// a table with 3 there (a sound dBASE III header, first byte 0 or 3 top bit
// aside): any other file is the operator's and keeps every byte. The top
// bit, which marks a table with memo fields, is kept. Names are matched
// without regard to case.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/field.h"
#include "table/file_system.h"
#include "table/site.h"

namespace veldora::table {

// Writes 3 into the first byte of the file; false when the file cannot be
// opened for reading and writing or is no table (nothing changes then).
bool mark_in_use(const std::string& file, FileSystem& fs = posix_file_system());
// The same with 0.
bool mark_at_rest(const std::string& file, FileSystem& fs = posix_file_system());

// Why the first byte of `name` may not be switched: nullopt when the file
// opens as a table once 3 is there and has the fields `needed` (by name
// and type), else the open error to report, with the reason ("not a dBASE
// table", "damaged", "field LOCNEU is missing" ...) and the detail, or the
// errno that kept the file from being opened for writing.
std::optional<ErrorReport> switch_refusal(const std::string& name, FileSystem& fs, const Site& site,
                                          const std::vector<FieldDef>& needed = {});
// Writes 3 (`in_use`) or 0 into the first byte, top bit kept, after
// switch_refusal() found nothing: nullopt, or what was found or failed.
std::optional<ErrorReport> switch_first_byte(const std::string& name, bool in_use, FileSystem& fs, const Site& site,
                                             const std::vector<FieldDef>& needed = {});
// The first byte of the file; nullopt when it cannot be read or is empty.
std::optional<unsigned char> first_byte(const std::string& name, FileSystem& fs = posix_file_system());

// Removes a work file by the file system call; false when there is no such
// file. Any other failure is the "RUN error" of the error screens.
bool delete_work_file(const std::string& name, const Site& site, FileSystem& fs = posix_file_system());

}  // namespace veldora::table
