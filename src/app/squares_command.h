// `veldora squares [DIR] [--call CALL] [--replace]`: the own square file
// from the log.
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
// and left as it is, unless --replace is given.
//
// The call comes from --call or else VELDORA_CALL. The command takes the
// data directory's lock as the program does.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace veldora::app {

// args are the words after "squares"; env looks up an environment
// variable. 0 with one line on out, or 2 with one line on err.
int run_squares_command(const std::vector<std::string>& args, std::optional<std::string> (*env)(const char*),
                        std::ostream& out, std::ostream& err);

}  // namespace veldora::app
