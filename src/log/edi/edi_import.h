// Contest logs in EDI form (REG1TEST) into the log, many files in one run.
//
// Each file is first judged as a whole. It is skipped, and named with the
// reason, when it is no EDI log, when it repeats a file before it in the
// run (the same bytes under another name), when its contest days (TDate)
// cannot be read, or when its band (PBand) is not the band taken; a file
// without a PBand that names a band is taken only when the band was given.
// The QSO lines of a file taken are then judged one by one, in file order:
//  - damaged, named with the file and line and skipped whole: the reader
//    refused the line (a field of the wrong kind, no call), or its date,
//    the two-digit year read by the program's century rule (full_year,
//    base/date.h), lies outside the contest's days;
//  - skipped, counted by reason: marked "D" as a duplicate in the file, a
//    mode the log has no code for (none, SSTV, ATV);
//  - otherwise it goes to the QSO import (log/import/qso_import.h) with its
//    call, date, mode (the EDI number through the mode table; a mixed one,
//    SSB sent and CW received or the reverse, as its received mode),
//    locator and the propagation given (contest QSOs are tropo), which
//    refuses what the log cannot hold, finds the duplicates and adds new
//    calls and further QSOs under the ADIF import's rules. Importing the
//    same files again adds nothing.
// All files go through one session of the QSO import, under the lock the
// caller holds, each file as one batch: its new calls reach CALLS.DAT in
// one write and its further QSOs CALLS.QSO in another, so a killed import
// leaves whole files' shares, and a second run completes the log. A dry
// run judges alike and writes nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/date.h"
#include "log/import/qso_import.h"
#include "table/work_areas.h"

namespace veldora::edi {

struct EdiOptions {
  std::string dir;          // the data directory, "" for the current one
  std::string band = "2m";  // the ADIF band name of the band taken
  bool band_given = false;  // the operator named it: files without PBand are taken as it
  std::string prop = "TR";  // the log code every QSO gets
  bool dry_run = false;
  Date today = Date::today();
  // About how many QSOs the files hold (their lines will do), 0 when not
  // known: for many files into a small log the indexes are then built at
  // the end (logbook::ImportSettings::expected_qsos).
  long expected_qsos = 0;
  // Called with the files done so far and all there are.
  std::function<void(std::size_t, std::size_t)> progress;
};

struct SkippedFile {
  std::string file, why;
};
struct DamagedLine {
  std::string file;
  int line = 0;
  std::string what;
};

// The QSO import's counts and what only the files have.
struct EdiSummary : logbook::ImportCounts {
  long files_taken = 0;
  long qso_lines = 0;  // QSO lines of the files taken, damaged ones included
  std::vector<SkippedFile> files_skipped;  // in the order given
  std::vector<DamagedLine> damaged;        // file by file, in line order
};

// Gives the bytes of a file named; what it throws ends the import.
using ReadFile = std::function<std::string(const std::string& name)>;

// The files, in the order given, into the log of opt.dir through db (areas
// 1 and 2, closed again), counting into s. Table failures are Errors; what
// was written before one stays, whole, and s counts it.
void import_edi(table::WorkAreas& db, const std::vector<std::string>& files, const ReadFile& read,
                const EdiOptions& opt, EdiSummary& s);

}  // namespace veldora::edi
