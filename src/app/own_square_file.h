// The own square file from the log (`veldora squares`).
//
// Writes CALL.SQR with its index CALL.IDX (the square file the new-square
// alert reads) into DIR, holding once each 4-character square of the
// locators of CALLS.DAT, 4- or 6-character, in ascending order; records
// marked deleted do not count, blank and malformed locators give no square.
// A file that is there is rewritten whole: the new table and index are
// written beside it and renamed over it, so a reader or a crash sees the
// old file or the new one, never a part. Squares the old file held that
// the log lacks stay, and the line that tells what was written counts
// them. An old file it cannot read as a square file (a dBASE or FoxPro
// table with a text field SQR of 4 or more whose records hold squares or
// locators) is the operator's: it is refused with its name and the reason
// and left as it is, unless it is to be replaced.
//
// The file is written under the data directory's lock, as the program
// takes it.
#pragma once

#include <iosfwd>
#include <string>

namespace veldora::app {

// Writes the square file of call into dir ("" is the current directory)
// and tells on out what was written. A call that cannot name a square
// file, a dir that is no directory or is in use and an old file that is
// kept are CommandFailures; failures of the tables are Errors.
void write_own_square_file(const std::string& dir, const std::string& call, bool replace, std::ostream& out);

}  // namespace veldora::app
