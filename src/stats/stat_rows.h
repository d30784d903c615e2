// The records of the statistics file as references into the log, made
// from the bytes of the log's two tables in two passes, without a text per
// record: what the install step writes into STAT.DAT and what `veldora
// stats` and `veldora map` count.
//
// A row is one record of the statistics file: a call record of the year,
// or a further QSO of the year with the first call record of its call (in
// the call index's order: equal calls by record number), or with none when
// its call is not in the log. Its fields: country and locator from the call record (blank without
// one), call, date, mode and propagation from the QSO or the call record,
// the distance of the call record's locator from the own locator (0 without
// a call record), the call record's QSL flag (blank for a QSO); texts cut
// or padded to the statistics file's widths. Each call record's distance
// is measured once, on several threads when there are many.
//
// The rows stand in the order of copying: the call records first, then
// the QSOs in stored order. The install step copies the call records in
// call order; the statistics file's order (date, country, call, equal
// records in the order of copying) and every count are the same with the
// call records in record order, which costs no sort.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "stats/stat_record.h"
#include "table/table.h"

namespace veldora::stats {

// One record of the statistics file by its sources.
struct StatRow {
  std::uint32_t call = 0;  // the call record (1-based) of its country and locator; 0: none
  std::uint32_t qso = 0;   // the further QSO (1-based); 0 in the row of a call record
};

// A stored date as the number yyyymmdd; 0 when it is empty or no valid
// date (what parse_date reads as the empty date).
int stored_ymd(const char* p);

class StatRows {
 public:
  // The rows of the year (0: every year) from the log's tables, which must
  // stay open and unchanged while the rows are used. The observer is told
  // what copying the records one by one (the call records in call order)
  // would have shown at each notice: each call record farther than usual
  // and the last one, then of the QSOs each record it asks for
  // (line_every), the one before a QSO whose call is not in the log, and
  // the last record.
  StatRows(const table::Table& calls, const table::Table& qsos, std::string_view own_locator, int year,
           CollectObserver* observer = nullptr);

  const std::vector<StatRow>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  std::size_t call_rows() const { return call_rows_; }  // the rows of call records come first
  long not_in_log() const { return not_in_log_; }

  // The fields of a row.
  void fields(const StatRow& r, StatFields& out) const;
  // The hint that the row's fields will be read soon: for passes in an
  // order other than the rows'.
  void prefetch(const StatRow& r) const;
  // How far ahead such a pass asks.
  static constexpr std::size_t kAhead = 16;
  StatRecord record(const StatRow& r) const;
  int dist(const StatRow& r) const { return r.call ? facts_[r.call - 1].dist : 0; }
  int ymd(const StatRow& r) const;
  const char* prop(const StatRow& r) const;  // the stored text, prop_width() long
  std::size_t prop_width(const StatRow& r) const { return r.qso ? q_prop_.len : c_prop_.len; }
  const char* mode(const StatRow& r) const;
  std::size_t mode_width(const StatRow& r) const { return r.qso ? q_mode_.len : c_mode_.len; }
  // The call record's country (5 characters), and its number among the
  // countries of the log's call records (0: a row without call record).
  const char* wae(std::uint32_t country) const { return countries_.data() + std::size_t{country} * 5; }
  std::uint32_t country(const StatRow& r) const { return r.call ? facts_[r.call - 1].country : 0; }
  std::uint32_t countries() const { return static_cast<std::uint32_t>(countries_.size() / 5); }
  // The grid number of the call record's locator's square (0: none).
  int square(const StatRow& r) const { return r.call ? facts_[r.call - 1].square : 0; }

  // The rows in the stored order of STAT.DAT: date, country, call, equal
  // ones in the order of the rows.
  std::vector<StatRow> in_stat_dat_order() const;
  // The rows of the contest file from the rows in STAT.DAT order: the first
  // of each call at kContestDistance or more, in call order.
  std::vector<StatRow> contest_rows(const std::vector<StatRow>& in_stat_dat_order) const;
  // The same without the rows in STAT.DAT order at hand.
  std::vector<StatRow> contest_rows() const;

 private:
  struct Slot {
    std::size_t offset = 0, len = 0;
  };
  struct Bytes {
    const char* records = nullptr;
    std::size_t length = 0;
    const char* at(std::uint32_t recno) const { return records + std::size_t{recno - 1} * length; }
  };
  Bytes calls_, qsos_;
  Slot c_wae_, c_call_, c_loc_, c_datum_, c_mode_, c_prop_, c_qsl_;
  Slot q_call_, q_datum_, q_mode_, q_prop_;
  std::vector<StatRow> rows_;
  std::size_t call_rows_ = 0;
  long not_in_log_ = 0;
  // What the rows take from a call record, in 16 bytes: a row of a QSO
  // reads this, not the record.
  struct CallFacts {
    char loc[6];
    std::uint16_t square;
    std::uint32_t country;
    std::int32_t dist;
  };
  std::vector<CallFacts> facts_;  // by call record
  // By call record, the first record of its call; empty when the first
  // ten characters of two calls (the statistics file's CALL) could agree
  // while their records differ, or differ while they name the same record
  // (the two tables' CALL of other widths, or wider than ten).
  std::vector<std::uint32_t> first_;
  std::vector<char> countries_;         // 5 characters each; 0 is the blank one

  static Slot slot(const table::Table& t, std::string_view name);
  // Each country's place in the order of the codes, by its number.
  std::vector<std::uint32_t> country_ranks() const;
  // Date and country of a row as one number that orders as they do.
  std::uint64_t date_and_country(const StatRow& r, const std::vector<std::uint32_t>& rank) const;
  void copy_call(const StatRow& r, char* out10) const;
  void measure(std::string_view own_locator, const std::vector<char>& wanted);
};

}  // namespace veldora::stats
