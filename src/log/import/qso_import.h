// The one way QSOs from outside enter the log: the ADIF import, the EDI
// import and the QSOs the digital programs announce all go through here,
// so that they follow the same rules.
//
// A session (QsoImport) opens the log, takes QSOs one at a time or in
// batches, and closes the log again. Each QSO is judged on its own, in the
// order given:
//  - skipped, counted by reason, when the log cannot hold one of its
//    values: a call other than 3 to 10 letters, digits or "/", a date
//    outside 1961 to today, a mode without a code in the mode table, a
//    propagation not among the log's seven;
//  - a duplicate when the log held, when the session began, a QSO of that
//    call, date, mode and propagation (the first QSO of a call record or a
//    further QSO) that no earlier QSO of the session matched. The log
//    holds no times, so equal QSOs can be distinct ones: QSOs given twice
//    in one session are two QSOs, while the same QSOs given again in a
//    later session add nothing;
//  - otherwise a call not yet in the log becomes a call record with this
//    QSO as its first (the WAE code given or else the prefix table's, the
//    locator where it has a form the log holds, name, award information,
//    QSL flag), and a worked call gets a further QSO while its call record
//    stays as it is.
//
// The caller provides:
//  - the data directory's lock, held for the whole session (a command takes
//    it with lock_log below; the screen program holds it anyway);
//  - work areas 1 and 2 with nothing open in them: the session opens
//    CALLS.DAT in area 1 with its five indexes (those missing are built
//    first) and CALLS.QSO in area 2, and closes both at finish() or when it
//    ends, leaving area 1 current. In the screen program that is between
//    two calls or in a menu, never under a form (a log table open in
//    another area makes the open fail: "file already open");
//  - each QSO normalised (IncomingQso): the call in capitals, the date, a
//    mode code of the mode table, a propagation code, and the station's
//    data in the log's capitals (code page 437);
//  - the source's own refusals (another band, an unknown mode name), which
//    it counts with skip() beside the session's.
// The session guarantees:
//  - a QSO given alone (add of one) that goes in reaches its table in one
//    write before add returns, or with its group (group_records); a batch (add of a span) is judged QSO by QSO
//    alike and what goes in is written when add returns, the new call
//    records in one write and the further QSOs in another. Either way the
//    five indexes of CALLS.DAT are open and follow, and a write is the
//    records and then the count, so a killed program leaves whole records
//    (all of a write or none) and indexes that open right;
//  - the counts say what the tables hold once they are closed, also after
//    an Error part way through: what was written before it stays, whole;
//  - a dry run judges alike, builds no index and writes nothing;
//  - opening reads the prefix table and the whole log once; each QSO then
//    costs a lookup in memory and at most one append (a batch two, a
//    group two per group).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "log/call_buffers.h"
#include "log/import/flat_counts.h"
#include "state/call_record.h"
#include "table/dir_lock.h"
#include "table/work_areas.h"

namespace veldora::prefix {
class PrefixLookup;
}

namespace veldora::logbook {

// One QSO as a source hands it to the session.
struct IncomingQso {
  std::string call;  // capitals, without blanks around it
  Date date;
  std::string mode;  // a code of the mode table ("CW", "MSK"), padded or not
  std::string prop;  // one of the log's propagation codes
  // The station, taken only when the call becomes a new call record:
  std::string wae;      // as the source gives it; "" takes the prefix table's
  std::string name;     // the log's capitals, cut to the field
  std::string locator;  // as the source gives it ("JO62qm", "JO62QM12", "KP20")
  std::string dok;      // award information, capitals, cut to the field
  bool qsl = false;     // a card received
};

struct ImportCounts {
  long calls_added = 0;
  long qsos_added = 0;
  long duplicates = 0;
  long locators_left_blank = 0;         // a locator in no form the log holds
  std::map<std::string, long> skipped;  // reason -> count
  long skipped_total() const;
};

enum class Judgement { call_added, qso_added, duplicate, skipped };

// A QSO checked and made into the records it may become (QsoImport::
// prepare): the part of the work that needs nothing of the session's
// state, so that a source may do it on a thread of its own.
struct PreparedQso {
  std::string refusal;              // why the log cannot hold it, or ""
  state::CallRecord record;         // as stored: call, date, mode, prop and the station
  bool wae_from_prefixes = false;   // the WAE code is the prefix table's, taken when the call is new
  bool locator_left_blank = false;  // a locator in no form the log holds
};

struct ImportSettings {
  std::string dir;  // the data directory, "" for the current one
  bool dry_run = false;
  Date today = Date::today();
  // About how many QSOs the session will be given, 0 when not known. When
  // that is a quarter of the log or more, the five indexes of CALLS.DAT
  // do not follow each new call but are built anew in one pass when the
  // session closes (and only those missing when no call went in): cheaper
  // for a big import, and the same indexes.
  long expected_qsos = 0;
  // How many new records of a table at most wait to be written together
  // (1: each QSO that goes in is written before add returns). A group is
  // written when one of its two parts is full, when the tables are
  // released and when the session closes: its call records (records, then
  // the count) before its further QSOs, so that no QSO is counted before
  // its call. A program killed meanwhile loses the group in work; the same
  // QSOs given again in a later session add exactly those.
  std::size_t group_records = 1;
};

class QsoImport {
 public:
  // Opens the log of settings.dir (see above); counts go to counts, which
  // must outlive the session. Table failures are Errors.
  QsoImport(table::WorkAreas& db, const ImportSettings& settings, ImportCounts& counts);
  // Closes what finish() did not; a failure then is not reported (the one
  // that ended the session is).
  ~QsoImport();
  QsoImport(const QsoImport&) = delete;
  QsoImport& operator=(const QsoImport&) = delete;

  // Judges one QSO, writes it when it goes in, counts it. For a skipped
  // QSO, reason (when given) receives why.
  Judgement add(const IncomingQso& q, std::string* reason = nullptr) { return add(prepare(q), reason); }
  // The same in two steps: prepare() may run on another thread beside
  // add() (it reads only what the session was opened with), add() then
  // judges and writes in the order of the QSOs.
  PreparedQso prepare(const IncomingQso& q) const;
  Judgement add(const PreparedQso& p, std::string* reason = nullptr);
  // Judges the QSOs in their order and writes what goes in, in two writes.
  void add(std::span<const IncomingQso> qsos);
  // A QSO the source handed in an earlier session, which went in then or
  // was a duplicate: it takes up one QSO of the log that matches it, as a
  // duplicate does, and is neither written nor counted. A source that
  // gives every QSO it ever gave again, the old ones to match() before the
  // new ones to add(), adds exactly the new ones, also a QSO that went in
  // just before the program was killed and is given as new again.
  void match(const IncomingQso& q);
  // Counts a QSO the source refused itself.
  void skip(const std::string& reason) { ++counts_.skipped[reason]; }
  // Closes the log's tables (Errors of the last writes come from here).
  void finish();
  // For a caller that adds many QSOs one after the other: holds the
  // exclusive locks of CALLS.DAT and then CALLS.QSO (the order readers
  // take them in) over a run of adds, so that each write takes no lock of
  // its own; release_tables() lets waiting readers in between two runs,
  // and finish() releases them too. A reader then sees the tables as they
  // stand between two runs, every record whole and the group of the run
  // written.
  void hold_tables();
  void release_tables();

 private:
  void open();

  void write_batch();
  // Writes the group in work: the call records, then the further QSOs.
  void write_group();

  table::WorkAreas& db_;
  ImportSettings settings_;
  ImportCounts& counts_;
  bool open_ = false;
  bool rebuild_indexes_ = false;  // the indexes are built when the session closes
  std::vector<table::IndexFile> index_files_;  // the five, in the data directory
  std::vector<table::IndexFile> missing_;      // those missing at the start
  state::CallRecord record_;
  table::Table* calls_ = nullptr;
  table::Table* qsos_ = nullptr;
  std::unique_ptr<prefix::PrefixLookup> prefixes_;
  std::optional<RecordMaker> call_records_, qso_records_;  // what a single add appends
  // A call as stored (10 positions), and what identifies a QSO: call, mode
  // and propagation as stored, and the day; held without a heap block each.
  using CallKey = std::array<char, 10>;
  struct QsoKey {
    std::array<char, 15> text;
    std::int32_t day;
    bool operator==(const QsoKey&) const = default;
  };
  struct KeyHash {
    std::uint64_t operator()(const CallKey& k) const;
    std::uint64_t operator()(const QsoKey& k) const;
  };
  static CallKey call_key(std::string_view call);
  static QsoKey key_of(const state::CallRecord& r);
  // The call, date, mode and propagation of q into r, as stored.
  static void take_qso(const IncomingQso& q, state::CallRecord& r);
  FlatCounts<CallKey, KeyHash> worked_;
  FlatCounts<QsoKey, KeyHash> in_log_;  // QSOs of the log not yet matched
  // A batch's records, written when it ends.
  bool batching_ = false;
  std::vector<state::CallRecord> batch_calls_, batch_qsos_;
  // The group in work: records as the tables store them, and how many.
  std::size_t group_records_ = 1;
  std::string group_calls_, group_qsos_;
  std::uint32_t group_call_count_ = 0, group_qso_count_ = 0;
};

// Why the log cannot hold the call (capitals), or "".
std::string call_refusal(std::string_view call);
// Why the log cannot hold a QSO of that date, or "".
std::string date_refusal(Date date, Date today);

// A WAE code as the log holds it: at most 4 positions, the first two in
// capitals, the others as they stand; "" when there is none.
std::string wae_code(std::string_view text);
// A locator as the log's LOC holds it: the first 6 characters of a longer
// grid locator in capitals, a bare square followed by two blanks, or ""
// for anything else.
std::string log_locator(std::string_view text);

// "" when dir ("" for the current directory) holds a log (CALLS.DAT and
// CALLS.QSO), else the line that says which file is missing.
std::string missing_log(const std::string& dir);
// For the commands: "" when dir ("" for the current directory) holds a log
// (CALLS.DAT and CALLS.QSO) and lock now holds it, else the line that says
// why not.
std::string lock_log(table::DirLock& lock, const std::string& dir);

}  // namespace veldora::logbook
