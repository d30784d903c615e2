// A program killed at any write of a drain loses no QSO of the inbox and
// doubles none: the next drain finds what went in before the kill by the
// QSO import's count of the log, whatever the inbox says of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "table/faulty_file_system.h"
#include "wsjtx_fixture.h"

namespace veldora::wsjtx {
namespace {

using testing::Rows;

class InboxKill : public testing::WsjtxDir {
 protected:
  void fill() {
    std::filesystem::remove_all(dir);
    write_log({{"DL", "DL1ABC", "", "", "20240501", "CW", "MS", "", ""}}, {});
    const std::string sp = qso("SP4XYZ", "20240501", "120000");
    keep(sp, 5);
    keep(sp);
    keep(qso("OH6XYZ", "20240501", "121500"));
    keep(qso("OH6XYZ", "20240501", "123000"));  // a second QSO of the same key
    keep(qso("DL1ABC", "20240501", "130000"));  // in the log already
    keep(qso("DL1ABC", "20240502", "130000"));
    keep(sp);
    keep(qso("G4ABC", "20240501", "140000", "<BAND:3>6m <MODE:2>CW "));
  }
  static Rows sorted(Rows r) {
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_F(InboxKill, AKillAtAnyWriteOfADrainLosesAndDoublesNothing) {
  fill();
  drain();
  const Rows expected = sorted(qsos());
  const std::string marked = statuses();
  ASSERT_EQ(expected.size(), 5u);
  ASSERT_EQ(marked, "RLLLDLRS");

  for (long n = 1;; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    fill();
    const int status =
        table::testing::exit_of_child_killed_at(n, [&](table::FileSystem& fs) { drain(1000000, fs); });
    ASSERT_GE(status, 0);
    // The program starts again and drains what it finds.
    InboxDrain again(dir);
    table::WorkAreas db;
    again.drain(db, 1000000, *Date::from_ymd(2024, 6, 30));
    EXPECT_EQ(sorted(qsos()), expected);
    const std::string now = statuses();
    EXPECT_EQ(now.find('N'), std::string::npos) << now;
    if (status == 0) {
      EXPECT_GT(n, 3);  // the drain writes at all
      EXPECT_EQ(now, marked);
      break;
    }
    ASSERT_EQ(status, table::testing::FaultyFileSystem::kKilled);
  }
}

}  // namespace
}  // namespace veldora::wsjtx
