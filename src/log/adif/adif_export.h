// The log as an ADIF 3.1 file (ADI).
//
// Every QSO is one record: each call record's first QSO, followed by the
// further QSOs of that call in the order of the QSO table, call record
// after call record in the order of CALLS.DAT; further QSOs whose call has
// no call record (the call was deleted) come last. That order is what an
// import into an empty log rebuilds, so a second export of that log gives
// the same records.
//
// The log holds no time, band, frequency or report: BAND is the band the
// export is told, TIME_ON appears only when a fixed time is given, and the
// header says so. The station's data (NAME, GRIDSQUARE, the WAE code and
// the award information in APP_VELDORA_WAE and APP_VELDORA_DOK) go with
// every QSO of the call; the QSL flag belongs to the call and goes with its
// first QSO only, as QSL_RCVD Y or N. Values the log holds in no form ADIF
// accepts (an unknown propagation, mode or locator) are left out and
// counted; a QSO without a date or call cannot be written and is counted
// as left out whole.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "table/work_areas.h"

namespace veldora::adif {

struct ExportOptions {
  std::string dir;                // the data directory, "" for the current one
  std::string dir_shown;          // as the header comment names it
  std::optional<int> year;        // only QSOs of this year
  std::string band = "2m";        // as the enumeration spells it
  std::string time_on;            // "HHMM" or ""
  std::string my_call;            // STATION_CALLSIGN, may be empty
  std::string my_locator;         // MY_GRIDSQUARE and DISTANCE, may be empty
  std::string program_version;    // PROGRAMVERSION
  std::string created;            // CREATED_TIMESTAMP, "YYYYMMDD HHMMSS" UTC
};

struct ExportResult {
  std::string text;                   // the whole file
  long qsos = 0;                      // records written
  std::map<std::string, long> left_out;  // field name (or "QSO") -> count
};

// Reads CALLS.DAT and CALLS.QSO of opt.dir through db (areas 1 and 2, both
// closed again). Table failures are Errors.
ExportResult export_log(table::WorkAreas& db, const ExportOptions& opt);
// The same, handing the file's text to `put` piece by piece in its order
// (the first piece once both tables are read) instead of holding it:
// the result's text stays empty. A failure part way leaves the pieces
// handed on so far for the caller to drop.
using TextSink = std::function<void(std::string_view)>;
ExportResult export_log(table::WorkAreas& db, const ExportOptions& opt, const TextSink& put);

}  // namespace veldora::adif
