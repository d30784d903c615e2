// The callbook filled from a file of another program (`veldora callbook
// import`).
//
// Reads FILE (CSV, ADIF or the digital programs' station list, whose calls
// get their WAE code from the prefix table) whole, takes the data
// directory's lock, builds missing callbook indexes, merges the offers
// into CALLBOOK.DAT with the file prepared for that one use, and leaves
// both indexes current and the file at rest. Refused rows go to err with their line; a progress bar is
// drawn on err while it is a terminal; the summary (added, completed,
// unchanged, rejected) goes to out. CALLBOOK.APP is never written: it
// collects the operator's own entries. CALLBOOK.DAT is at rest again on
// every way out, a failing one too.
//
// Status: 0 when every row went in, 1 when some were refused (the rest went
// in); a CommandFailure with its one line when nothing could be done.
#pragma once

#include <iosfwd>
#include <string>

namespace veldora::table {
class FileSystem;
}

namespace veldora::callbook {

// file into the callbook of dir, whose files are on fs; with replace the
// file's values replace stored ones.
int import_callbook_file(const std::string& file, const std::string& dir, bool replace, std::ostream& out,
                         std::ostream& err, bool err_is_terminal, table::FileSystem& fs);

}  // namespace veldora::callbook
