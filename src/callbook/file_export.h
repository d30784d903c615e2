// The callbook as the station list of the digital VHF programs (`veldora
// callbook export --call3 FILE [DIR]`), so that they show the operator's
// own knowledge of locators.
//
// Every entry whose LOCNEU is a 6-character locator or a square the log
// holds becomes one "CALL,LOCATOR,,," line, in the order of the calls,
// under a "// Version: YYYY-MM-DD" line of today (formats/call3.h). The
// export only reads: CALLBOOK.DAT is read from a copy of its bytes, so
// neither its first byte nor an index is written, and it takes no lock on
// the data directory but reads the file under its shared lock, beside the
// program or a command that writes. FILE is written beside itself
// and renamed over the old one, so a failure leaves the old list or the
// whole new one; "-" writes to standard output. The summary goes to err.
//
// Status: 0 when the list is written; a CommandFailure with its one line
// when it could not be.
#pragma once

#include <iosfwd>
#include <string>

#include "base/date.h"

namespace veldora::table {
class FileSystem;
}

namespace veldora::callbook {

// The callbook of dir, whose files are on fs, as a station list into file.
int export_call3_file(const std::string& file, const std::string& dir, std::ostream& out, std::ostream& err,
                      table::FileSystem& fs, Date today = Date::today());

}  // namespace veldora::callbook
