// A country file turned into the prefix table WAEPRF.DAT with a fresh
// WAEPRF.IDX (`veldora prefixes`).
//
// The rows are checked against the country file before anything is written;
// a file that is not a country file, or a directory that cannot take the
// table, leaves the old table as it was. The conversion holds the data
// directory's lock while it works, so it never replaces the table under a
// running program. Codes cut to 4 characters and prefixes too long for the
// table are listed on out.
#pragma once

#include <iosfwd>
#include <string>

namespace veldora::prefix {

// Writes the table into dir and one line on out that says so. A refused
// file, a dir that cannot be written or is in use (status 2) and rows that
// would not agree with the file (status 1) are CommandFailures.
void convert_country_file(const std::string& cty_path, const std::string& dir, std::ostream& out);

}  // namespace veldora::prefix
