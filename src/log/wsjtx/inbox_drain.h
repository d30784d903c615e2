// The inbox's new QSOs into the log, by the rules of the ADIF import.
//
// Each drain reads the whole inbox and judges its new records (status N):
//  - a record of a QSO that an earlier record already stands for (the
//    same call, date and minute: identity()) is a repeat (R) and never
//    reaches the log; a "Logged ADIF" record is taken before the "QSO
//    Logged" record of the same QSO, which waits two seconds for it;
//  - every other new record goes through the rules of the ADIF import
//    (adif::qso_of_record, with the band and propagation the receiver was
//    given) and the QSO import: logged (L) as a new call or a further QSO,
//    already in the log (D), or not logged (S) with the reason.
// The QSOs that went in before (L, D) are given to the QSO import first,
// to match(): so a QSO written into the log just before a kill, and never
// marked, is found there when it is judged again, and is not written
// twice; two distinct QSOs of one call, day, mode and propagation both go
// in. The marks are written only after the log's tables are closed.
//
// The caller holds the data directory's lock and hands work areas 1 and 2
// empty; they are empty again afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/date.h"
#include "table/work_areas.h"

namespace veldora::wsjtx {

struct DrainedQso {
  enum class Outcome { new_call, further_qso, duplicate, skipped };
  std::string call;
  std::string sender;
  Outcome outcome = Outcome::new_call;
  std::string why;  // for skipped
};

struct Drained {
  std::vector<DrainedQso> qsos;  // judged now, in the order they came
  int waiting = 0;               // new QSOs left for a later drain
};

// How long a "QSO Logged" record waits for its "Logged ADIF" record.
inline constexpr std::int64_t kAdifWaitMs = 2000;

class InboxDrain {
 public:
  // The inbox of dir ("" for the current directory, the work areas' file
  // system's).
  explicit InboxDrain(std::string dir = {}) : dir_(std::move(dir)) {}

  // Whether a drain may find work: the inbox changed since the last drain
  // (or none ran yet), or the last one left QSOs waiting.
  bool due(table::FileSystem& fs, std::int64_t now_ms);
  // Whether the inbox holds new records, read without writing anything;
  // when it holds none, it counts as drained as it stands.
  bool has_new(table::FileSystem& fs);
  // Judges the new records and writes what goes in. now_ms is a steady
  // clock's time. A failure of the log or the inbox is an Error; what was
  // written before it stays, and is found again by the next drain.
  Drained drain(table::WorkAreas& db, std::int64_t now_ms, Date today = Date::today());

 private:
  std::string dir_;
  std::map<std::uint64_t, std::int64_t> seen_;  // offset of a new record -> when first read
  std::uint64_t size_ = 0;
  bool drained_ = false;
  std::int64_t look_again_ = -1;  // when waiting records are due, or -1
};

}  // namespace veldora::wsjtx
