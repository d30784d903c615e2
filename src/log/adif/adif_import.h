// QSOs from an ADIF file (ADI) into the log.
//
// Each record is judged on its own, in file order:
//  - damaged (the reader refused it, or CALL or QSO_DATE missing or not
//    readable): reported with its position, nothing written;
//  - skipped, counted by reason: a call the log cannot hold, a date outside
//    1961 to today, another band (BAND, or FREQ where BAND is missing), a
//    mode the log does not know and the mode map does not name, a
//    propagation it cannot hold or none at all without a default;
//  - otherwise it goes to the QSO import (log/import/qso_import.h), which
//    finds the duplicates and adds new calls and further QSOs: the station
//    of a new call has WAE from APP_VELDORA_WAE or else the prefix table,
//    LOC from GRIDSQUARE, NAME and the award information (APP_VELDORA_DOK)
//    in capitals, QSL from QSL_RCVD. A file that repeats a QSO twice adds
//    both, and the same file imported again adds nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "formats/adif_reader.h"
#include "log/adif/adif_values.h"
#include "log/import/qso_import.h"
#include "table/work_areas.h"

namespace veldora::adif {

struct ImportOptions {
  std::string dir;          // the data directory, "" for the current one
  std::string band = "2m";  // as the enumeration spells it
  std::string prop;         // a log code for records without PROP_MODE, or ""
  ModeMap mode_map;
  bool dry_run = false;
  Date today = Date::today();
  // Called now and then with the bytes read so far and the file's size.
  std::function<void(std::size_t, std::size_t)> progress;
};

// The QSO import's counts (locators_left_blank: GRIDSQUARE in no form the
// log holds) and what only a file has.
struct ImportSummary : logbook::ImportCounts {
  long records = 0;                  // whole records judged
  long unreadable = 0;               // records the reader refused
  std::vector<formats::adif::Problem> damaged;  // in file order
};

// What the rules above make of one record before the QSO import judges
// it: the QSO, or why it is damaged or skipped. Uses opt.band, opt.prop,
// opt.mode_map and opt.today.
struct RecordQso {
  enum class Outcome { qso, damaged, skipped };
  Outcome outcome = Outcome::qso;
  logbook::IncomingQso qso;
  std::string why;
};
RecordQso qso_of_record(const formats::adif::Record& r, const ImportOptions& opt);

// Imports bytes into the log of opt.dir through db (areas 1 and 2, closed
// again), counting into s. Missing indexes of CALLS.DAT are built first
// (not in a dry run). The new records are written in groups, a run of
// some 50 milliseconds at most: a program killed meanwhile leaves whole
// records without the group in work, which the same bytes imported again
// add. Table failures are Errors; what was written before one stays,
// whole, and s counts it.
void import_adif(table::WorkAreas& db, std::string_view bytes, const ImportOptions& opt, ImportSummary& s);

}  // namespace veldora::adif
