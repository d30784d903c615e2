/*
 * Tests that call and QSO records go from the buffers of a CallRecord into table fields and back
 * unchanged. Tables are made in a temporary directory, filled through the store, append or
 * RecordMaker functions, then in most tests closed and opened again in a work area, so that
 * loading reads what reached the file. The layouts vary, since fields have to be found by name and
 * not by position.
 */
#include <gtest/gtest.h>

#include "log/call_buffers.h"
#include "schema/tables.h"
#include "table/table_fixture.h"

namespace veldora::logbook {
namespace {

using table::FieldDef;

class CallRecords : public table::testing::TempDir {
 protected:
  table::WorkAreas db;
  state::CallRecord record;
  void SetUp() override {
    TempDir::SetUp();
    // The texts are padded with blanks to a fixed width, such as 10 characters for the call,
    // because loading gives padded values and the comparisons are exact.
    record.wae = "DL  ";
    record.call = "DL1ABC    ";
    record.name = "HANS          ";
    record.locator = "JO62QM";
    record.date = *Date::from_ymd(1992, 12, 24);
    record.mode = "CW ";
    record.prop = "MS";
    record.dok = "B01   ";
    record.qsl = "Y";
  }
  // The buffers of a call record, for comparing.
  static std::vector<std::string> call_of(const state::CallRecord& g) {
    // The date goes in as its year-month-day text, so that one vector of strings covers the whole
    // record and a mismatch prints readably.
    return {g.wae, g.call, g.name, g.locator, g.date.ymd(), g.mode, g.prop, g.dok, g.qsl};
  }
};

TEST_F(CallRecords, RoundTripInTheCreationLayout) {
  auto t = table::Table::create(db.fs(), schema::kCalls.file, schema::kCalls.fields, db.site);
  t->append_blank();
  store_call(*t, record);
  t->close();
  db.use(schema::kCalls.file);
  // The buffer's "Y" stands in the table as the text "QSL"; loading turns it back into "Y", which
  // the comparison below relies on.
  EXPECT_EQ(table::testing::trimmed(db.text("QSL")), "QSL");
  state::CallRecord back;
  load_call(*db.table(), back);
  EXPECT_EQ(call_of(back), call_of(record));
}

TEST_F(CallRecords, OtherFieldOrderAndFurtherFieldsWork) {
  // The fields reversed, with a column the log does not know in the middle.
  std::vector<FieldDef> fields = schema::kCalls.fields;
  std::reverse(fields.begin(), fields.end());
  fields.insert(fields.begin() + 4, FieldDef{"REMARK", 'C', 20, 0});
  table::testing::make_table(db, schema::kCalls.file, fields, {});
  db.use(schema::kCalls.file);
  db.append_blank();
  // Filled before the store, so that a store that blanked or shifted a field it does not know
  // would show.
  db.replace("REMARK", "kept as it is");
  store_call(*db.table(), record);
  db.close();
  db.use(schema::kCalls.file);
  state::CallRecord back;
  load_call(*db.table(), back);
  EXPECT_EQ(call_of(back), call_of(record));
  EXPECT_EQ(table::testing::trimmed(db.text("REMARK")), "kept as it is");

  std::vector<FieldDef> q = {{"PROP", 'C', 2, 0}, {"X", 'N', 5, 0}, {"CALL", 'C', 10, 0},
                             {"MODE", 'C', 3, 0}, {"DATUM", 'D', 8, 0}};
  table::testing::make_table(db, schema::kQso.file, q, {});
  // The calls table stays open in area 1 while the QSO table is used in area 2.
  db.select(2);
  db.use(schema::kQso.file);
  db.append_blank();
  record.call = "G4XYZ     ";
  record.date = *Date::from_ymd(1990, 1, 1);
  record.mode = "SSB";
  record.prop = "ES";
  store_qso(*db.table(), record);
  state::CallRecord qso;
  load_qso(*db.table(), qso);
  EXPECT_EQ(qso.call, record.call);
  EXPECT_EQ(qso.date, record.date);
  EXPECT_EQ(qso.mode + qso.prop, "SSBES");
}

TEST_F(CallRecords, AppendedRecordsHoldTheBuffersAndTheirKeys) {
  auto t = table::Table::create(db.fs(), schema::kCalls.file, schema::kCalls.fields, db.site);
  t->close();
  // One QSO of another call is there already, so the appended one must become record 2.
  table::testing::make_table(db, schema::kQso.file, schema::kQso.fields, {{"G4XYZ", "19900101", "SSB", "TR"}});
  db.use(schema::kCalls.file);
  // The index is built over an empty table, so the key that the later seek finds has to come from
  // append_call.
  db.build_index(schema::kCallIndex.key, schema::kCallIndex.file);
  append_call(*db.table(), record);
  db.close();
  db.use(schema::kCalls.file, {schema::kCallIndex});
  ASSERT_TRUE(db.seek("DL1ABC"));
  state::CallRecord back;
  load_call(*db.table(), back);
  EXPECT_EQ(call_of(back), call_of(record));

  db.use(schema::kQso.file);
  append_qso(*db.table(), record);
  db.close();
  db.use(schema::kQso.file);
  db.go_to(2);
  load_qso(*db.table(), back);
  EXPECT_EQ(db.reccount(), 2u);
  EXPECT_EQ(back.call, record.call);
  EXPECT_EQ(back.date, record.date);
  EXPECT_EQ(back.mode + back.prop, "CW MS");
}

TEST_F(CallRecords, EndOfFileReadsEmptyValues) {
  table::testing::make_table(db, schema::kCalls.file, schema::kCalls.fields, {});
  db.use(schema::kCalls.file);
  // The record still holds the DL1ABC values from SetUp, so the checks also show that loading at
  // end of file overwrites old buffers.
  load_call(*db.table(), record);
  EXPECT_EQ(record.call, std::string(10, ' '));
  EXPECT_TRUE(record.date.empty());
  EXPECT_EQ(record.qsl, "N");
}

TEST_F(CallRecords, MissingFieldIsAnUndefinedIdentifier) {
  table::testing::make_table(db, schema::kCalls.file, {{"CALL", 'C', 10, 0}}, {});
  db.use(schema::kCalls.file);
  try {
    load_call(*db.table(), record);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().cls, ErrorClass::undefined);
    // CALL is present, yet the error has to name WAE, a field the table lacks.
    EXPECT_EQ(e.report().name, "WAE");
  }
}

// What an import appends through a RecordMaker is byte for byte what
// append_call and append_qso write, in the creation layout and in another
// one with a field the log does not know; a field of another type leaves
// the maker unfit, so that the append that tells why is used.
TEST_F(CallRecords, MadeRecordsAreTheOnesAppendWrites) {
  std::vector<FieldDef> other = schema::kCalls.fields;
  std::reverse(other.begin(), other.end());
  other.insert(other.begin() + 2, FieldDef{"REMARK", 'C', 20, 0});
  state::CallRecord cut = record;
  // 28 characters against the 14 of the usual name, so both ways of writing must cut it alike; the
  // empty dok below must likewise be padded alike.
  cut.name = "A NAME LONGER THAN ITS FIELD";
  cut.qsl = "N";
  cut.dok = "";
  for (const auto& fields : {schema::kCalls.fields, other}) {
    auto t = table::Table::create(db.fs(), schema::kCalls.file, fields, db.site);
    RecordMaker maker(*t, RecordMaker::Kind::call);
    ASSERT_TRUE(maker.fits());
    // One maker serves both records, with the fuller one first, so bytes left over from "B01"
    // would show in the second image.
    for (const state::CallRecord& r : {record, cut}) {
      append_call(*t, r);
      // raw(0) is the first field's data in the current record; going back by its offset reaches
      // the start of the record, so bytes ahead of that field are compared too. The string is a
      // copy, taken before the next append.
      const std::string written(t->raw(0).data() - t->field_offset(0), t->record_length());
      t->append_records(maker.image(r), 1);
      EXPECT_EQ(std::string(t->raw(0).data() - t->field_offset(0), t->record_length()), written);
    }
    t->close();
  }
  auto q = table::Table::create(db.fs(), schema::kQso.file, schema::kQso.fields, db.site);
  RecordMaker qsos(*q, RecordMaker::Kind::qso);
  append_qso(*q, record);
  const std::string written(q->raw(0).data() - q->field_offset(0), q->record_length());
  q->append_records(qsos.image(record), 1);
  EXPECT_EQ(std::string(q->raw(0).data() - q->field_offset(0), q->record_length()), written);
  q->close();

  std::vector<FieldDef> text_date = schema::kQso.fields;
  // Only the type of DATUM changes; its name and width stay, so a check by name or width alone
  // would not notice.
  for (FieldDef& f : text_date)
    if (f.name == "DATUM") f.type = 'C';
  auto odd = table::Table::create(db.fs(), "ODD.DAT", text_date, db.site);
  EXPECT_FALSE(RecordMaker(*odd, RecordMaker::Kind::qso).fits());
  odd->close();
}

}  // namespace
}  // namespace veldora::logbook
