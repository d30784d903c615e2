/*
 * Checks that call and QSO records survive a write and a read through table fields looked up by
 * name, whatever the order of the columns. Most tests build a table, append a blank record, fill
 * it through the write function and compare the whole record read back; the call records are read
 * after the table was closed and opened again. The last two read a table without records and one
 * that lacks fields.
 */
#include <gtest/gtest.h>

#include "log/call_record.h"
#include "log/log_files.h"
#include "table/table_fixture.h"

namespace veldora::logbook {
namespace {

using table::FieldDef;

class CallRecords : public table::testing::TempDir {
 protected:
  table::WorkAreas db;
};

// Texts are padded to the full field width because reading gives them back that way; without the
// blanks the comparison of whole records would fail.
const CallRecord kRecord{"DL  ", "DL1ABC    ", "HANS          ", "JO62QM", *Date::from_ymd(1992, 12, 24),
                         "CW ", "MS", "B01   ", "QSL"};

TEST_F(CallRecords, RoundTripInTheCreationLayout) {
  auto t = table::Table::create(db.fs(), kCallsFile, calls_fields(), db.site);
  t->append_blank();
  write_call(*t, kRecord);
  t->close();
  db.use(kCallsFile);
  EXPECT_EQ(read_call(*db.table()), kRecord);
}

TEST_F(CallRecords, OtherFieldOrderAndFurtherFieldsWork) {
  // The fields reversed, with a column the log does not know in the middle.
  std::vector<FieldDef> fields = calls_fields();
  std::reverse(fields.begin(), fields.end());
  // REMARK becomes the fifth column, so a write that went by position would put values into the
  // wrong fields.
  fields.insert(fields.begin() + 4, FieldDef{"REMARK", 'C', 20, 0});
  table::testing::make_table(db, kCallsFile, fields, {});
  db.use(kCallsFile);
  db.append_blank();
  // Filled before write_call, so the check after reopening shows that the write leaves a column it
  // does not know alone.
  db.replace("REMARK", "kept as it is");
  write_call(*db.table(), kRecord);
  db.close();
  db.use(kCallsFile);
  EXPECT_EQ(read_call(*db.table()), kRecord);
  EXPECT_EQ(table::testing::trimmed(db.text("REMARK")), "kept as it is");

  std::vector<FieldDef> q = {{"PROP", 'C', 2, 0}, {"X", 'N', 5, 0}, {"CALL", 'C', 10, 0},
                             {"MODE", 'C', 3, 0}, {"DATUM", 'D', 8, 0}};
  table::testing::make_table(db, kQsoFile, q, {});
  db.select(2);
  db.use(kQsoFile);
  db.append_blank();
  const QsoRecord qso{"G4XYZ     ", *Date::from_ymd(1990, 1, 1), "SSB", "ES"};
  write_qso(*db.table(), qso);
  EXPECT_EQ(read_qso(*db.table()), qso);
}

TEST_F(CallRecords, EndOfFileReadsEmptyValues) {
  table::testing::make_table(db, kCallsFile, calls_fields(), {});
  db.use(kCallsFile);
  CallRecord r = read_call(*db.table());
  EXPECT_EQ(r.CALL, std::string(10, ' '));
  EXPECT_TRUE(r.DATUM.empty());
}

TEST_F(CallRecords, MissingFieldIsAnUndefinedIdentifier) {
  table::testing::make_table(db, kCallsFile, {{"CALL", 'C', 10, 0}}, {});
  db.use(kCallsFile);
  try {
    read_call(*db.table());
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().cls, ErrorClass::undefined);
    // The table has CALL only, so several fields are missing; WAE is the one reported.
    EXPECT_EQ(e.report().name, "WAE");
  }
}

}  // namespace
}  // namespace veldora::logbook
