// What the commands that add QSOs to the log share (adif import, edi
// import): the file read whole, the lock on a directory that holds a log,
// the propagation option, the progress bar drawn on the error stream while
// they work on a terminal, the summary rows of what the QSO import did,
// and the line that ends an import failing part way.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "base/error.h"
#include "cli/command_line.h"
#include "log/import/qso_import.h"
#include "table/dir_lock.h"

namespace veldora::cli {

// The whole file; a CommandFailure "cannot read PATH: reason".
std::string read_file(const std::string& path);
// logbook::lock_log, its refusal a CommandFailure.
void lock_log(table::DirLock& lock, const std::string& dir);
// The log code --prop gives, in capitals, or "" when it is not given.
std::string prop_option(const CommandLine& line);

// A bar of 40 cells redrawn on one line, cleared when done reaches total.
void draw_progress(std::ostream& err, std::size_t done, std::size_t total);

// One row of a summary: the label left, the figure right.
void summary_row(std::ostream& err, const std::string& label, long n);
// Calls and further QSOs added (to add, in a dry run), duplicates, and the
// QSOs skipped with a row for each reason.
void qso_rows(std::ostream& err, const logbook::ImportCounts& counts, bool dry_run);

// The line of an Error that stopped an import after some QSOs went in.
std::string failed_part_way(const ErrorReport& report, const logbook::ImportCounts& counts);

}  // namespace veldora::cli
