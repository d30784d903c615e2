// What a new installation needs before it can log (`veldora init`).
//
// An empty log (CALLS.DAT, CALLS.QSO), an empty callbook (CALLBOOK.DAT,
// stored with 0 in its first byte like every callbook at rest) and the
// prefix table WAEPRF.DAT with WAEPRF.IDX, copied from the table shipped
// with the program. Only what is missing is made: a file that exists under
// any spelling of its name is never written, renamed or touched. Index
// files of the log and the callbook are left to the program, which builds
// missing ones when a table is first used.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "base/error.h"
#include "table/field.h"
#include "table/file_system.h"

namespace veldora::app {

// Where the shipped prefix table is looked for, in order: $VELDORA_DATA,
// data/ beside the binary, ../share/veldora beside it, the source tree's
// data/ of this build (not in an installed or packaged build),
// /usr/share/veldora.
std::vector<std::string> shipped_table_places();
// The first place holding WAEPRF.DAT, or "" when none does.
std::string find_shipped_table(const std::vector<std::string>& places);

// Copies the shipped prefix table into dir where it is missing, or builds
// a missing WAEPRF.IDX on the WAEPRF.DAT already there; one line per file
// on out. Failures to write are Errors.
void install_prefix_table(const std::string& dir, const std::vector<std::string>& places, std::ostream& out);

// Creates the missing files in dir (made when missing), one line each on
// out. Returns 0, or 2 after one line on err when dir cannot be made or
// written.
int init_data_dir(const std::string& dir, const std::vector<std::string>& places, std::ostream& out,
                  std::ostream& err);

// Helpers of the commands that set up a data directory.
// "dir/name", or name alone for the current directory; for messages and opening.
using table::in_dir;
// True when a file of that name exists, whatever the case of its letters.
using table::file_exists;
// Makes dir when missing; "" or the reason it cannot be used.
std::string make_data_dir(const std::string& dir);
// The line that tells what became of a file: "created    NAME (note)".
void tell(std::ostream& out, const std::string& outcome, const std::string& name, const std::string& note);
// Puts 0 into the first byte of the callbook at path; a failure is an Error.
void store_at_rest(const std::string& path);

}  // namespace veldora::app
