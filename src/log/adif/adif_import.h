// QSOs from an ADIF file (ADI) into the log.
//
// Each record is judged on its own, in file order:
//  - damaged (the reader refused it, or CALL or QSO_DATE missing or not
//    readable): reported with its position, nothing written;
//  - skipped, counted by reason: another band (BAND, or FREQ where BAND is
//    missing), a call the log cannot hold, a date outside 1961 to today,
//    a mode the log does not know and the mode map does not name, a
//    propagation it cannot hold or none at all without a default;
//  - a duplicate: the log held, before the import, a QSO with that call,
//    date, mode and propagation (the first QSO of a call record or a
//    further QSO) that no earlier record of the file matched. The log holds
//    no times, so equal QSOs can be distinct ones: a file that repeats a
//    QSO twice adds both, and the same file imported again adds nothing;
//  - otherwise a call not yet in the log becomes a call record with this
//    QSO as its first: WAE from APP_VELDORA_WAE or else the prefix table,
//    LOC from GRIDSQUARE where it has a form the log holds, NAME and the
//    award information (APP_VELDORA_DOK) in capitals, QSL from QSL_RCVD;
//    a worked call gets a further QSO, and its call record stays as it is.
// Each record reaches its table in one write through the engine, with the
// five indexes of CALLS.DAT open, so a killed import leaves whole records
// and indexes the engine rebuilds. A dry run judges alike and writes nothing.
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

struct ImportSummary {
  long records = 0;                  // whole records judged
  long unreadable = 0;               // records the reader refused
  long calls_added = 0;
  long qsos_added = 0;
  long duplicates = 0;
  long locators_left_blank = 0;      // GRIDSQUARE in no form the log holds
  std::map<std::string, long> skipped;  // reason -> count
  std::vector<formats::adif::Problem> damaged;  // in file order
  long skipped_total() const;
};

// Imports bytes into the log of opt.dir through db (areas 1 and 2, closed
// again), counting into s. Missing indexes of CALLS.DAT are built first
// (not in a dry run). Table failures are Errors; what was written before
// one stays, whole, and s counts it.
void import_adif(table::WorkAreas& db, std::string_view bytes, const ImportOptions& opt, ImportSummary& s);

}  // namespace veldora::adif
