// A log in "log/" (adif_fixture.h) with an inbox beside it, and records of
// QSOs as the receiver keeps them.
#pragma once

#include <string>

#include "log/adif/adif_fixture.h"
#include "log/wsjtx/inbox.h"
#include "log/wsjtx/inbox_drain.h"
#include "schema/data_dir_file_system.h"

namespace veldora::wsjtx::testing {

using adif::testing::Rows;

class WsjtxDir : public adif::testing::AdifDir {
 protected:
  // The fields of a QSO as a Logged ADIF message gives them.
  static std::string qso(const std::string& call, const std::string& date, const std::string& time,
                         const std::string& extra = "<BAND:2>2m <MODE:2>CW <PROP_MODE:2>MS ") {
    return adif_field("CALL", call) + adif_field("QSO_DATE", date) + adif_field("TIME_ON", time) + extra;
  }
  void keep(table::FileSystem& fs, const std::string& fields, int message = 12, std::string prop = "") {
    ASSERT_EQ(Inbox(fs, dir).append({message, "WSJT-X", "2m", std::move(prop)}, fields), 0);
  }
  void keep(const std::string& fields, int message = 12, std::string prop = "") {
    keep(table::posix_file_system(), fields, message, std::move(prop));
  }
  // The statuses of the inbox's records, in order ("LRD").
  std::string statuses(table::FileSystem& fs = table::posix_file_system()) {
    std::vector<InboxEntry> entries;
    EXPECT_EQ(Inbox(fs, dir).read(entries), 0);
    std::string s;
    for (const InboxEntry& e : entries) s += static_cast<char>(e.status);
    return s;
  }
  // The log's QSOs: each call record's first one, then the further ones.
  Rows qsos() {
    Rows out;
    for (const auto& c : rows(schema::kCalls)) out.push_back({c[1], c[4], c[5], c[6]});
    for (const auto& q : rows(schema::kQso)) out.push_back(q);
    return out;
  }
  Drained drain(std::int64_t now_ms = 1000000, table::FileSystem& fs = table::posix_file_system()) {
    table::WorkAreas db(fs);
    return drainer.drain(db, now_ms, *Date::from_ymd(2024, 6, 30));
  }
  InboxDrain drainer{dir};
};

}  // namespace veldora::wsjtx::testing
