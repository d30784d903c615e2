// The command `veldora prefixes CTY.DAT [DIR]`: turns a country file into
// the prefix table WAEPRF.DAT with a fresh WAEPRF.IDX in DIR.
//
// The rows are checked against the country file before anything is written;
// a file that is not a country file, or a directory that cannot take the
// table, leaves the old table as it was. The command holds the data
// directory's lock while it works, so it never replaces the table under a
// running program. Codes cut to 4 characters and prefixes too long for the
// table are listed on out.
#pragma once

#include <iosfwd>
#include <string>

namespace veldora::prefix {

// Exit status: 0 when the table was written (one line on out says so), 2
// with one line on err when the file is refused or DIR cannot be written
// or is in use, 1 with one line on err when the conversion itself failed.
// An empty dir is the current directory. Nothing is thrown.
int run_prefixes_command(const std::string& cty_path, const std::string& dir, std::ostream& out,
                         std::ostream& err);
int run_prefixes_command(const std::string& cty_path, const std::string& dir);

}  // namespace veldora::prefix
