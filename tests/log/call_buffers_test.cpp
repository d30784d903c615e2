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
  state::Globals G;
  void SetUp() override {
    TempDir::SetUp();
    G.M_WAE = "DL  ";
    G.M_CALL = "DL1ABC    ";
    G.M_NAME = "HANS          ";
    G.M_LOC = "JO62QM";
    G.M_DATUM = *Date::from_ymd(1992, 12, 24);
    G.M_MODE = "CW ";
    G.M_PROP = "MS";
    G.M_DOK = "B01   ";
    G.M_QSL = "Y";
  }
  // The buffers of a call record, for comparing.
  static std::vector<std::string> call_of(const state::Globals& g) {
    return {g.M_WAE, g.M_CALL, g.M_NAME, g.M_LOC, g.M_DATUM.ymd(), g.M_MODE, g.M_PROP, g.M_DOK, g.M_QSL};
  }
};

TEST_F(CallRecords, RoundTripInTheCreationLayout) {
  auto t = table::Table::create(db.fs(), schema::kCalls.file, schema::kCalls.fields, db.site);
  t->append_blank();
  store_call(*t, G);
  t->close();
  db.use(schema::kCalls.file);
  EXPECT_EQ(table::testing::trimmed(db.text("QSL")), "QSL");
  state::Globals back;
  load_call(*db.table(), back);
  EXPECT_EQ(call_of(back), call_of(G));
}

TEST_F(CallRecords, OtherFieldOrderAndFurtherFieldsWork) {
  // The fields reversed, with a column the log does not know in the middle.
  std::vector<FieldDef> fields = schema::kCalls.fields;
  std::reverse(fields.begin(), fields.end());
  fields.insert(fields.begin() + 4, FieldDef{"REMARK", 'C', 20, 0});
  table::testing::make_table(db, schema::kCalls.file, fields, {});
  db.use(schema::kCalls.file);
  db.append_blank();
  db.replace("REMARK", "kept as it is");
  store_call(*db.table(), G);
  db.close();
  db.use(schema::kCalls.file);
  state::Globals back;
  load_call(*db.table(), back);
  EXPECT_EQ(call_of(back), call_of(G));
  EXPECT_EQ(table::testing::trimmed(db.text("REMARK")), "kept as it is");

  std::vector<FieldDef> q = {{"PROP", 'C', 2, 0}, {"X", 'N', 5, 0}, {"CALL", 'C', 10, 0},
                             {"MODE", 'C', 3, 0}, {"DATUM", 'D', 8, 0}};
  table::testing::make_table(db, schema::kQso.file, q, {});
  db.select(2);
  db.use(schema::kQso.file);
  db.append_blank();
  G.M_CALL = "G4XYZ     ";
  G.M_DATUM = *Date::from_ymd(1990, 1, 1);
  G.M_MODE = "SSB";
  G.M_PROP = "ES";
  store_qso(*db.table(), G);
  state::Globals qso;
  load_qso(*db.table(), qso);
  EXPECT_EQ(qso.M_CALL, G.M_CALL);
  EXPECT_EQ(qso.M_DATUM, G.M_DATUM);
  EXPECT_EQ(qso.M_MODE + qso.M_PROP, "SSBES");
}

TEST_F(CallRecords, AppendedRecordsHoldTheBuffersAndTheirKeys) {
  auto t = table::Table::create(db.fs(), schema::kCalls.file, schema::kCalls.fields, db.site);
  t->close();
  table::testing::make_table(db, schema::kQso.file, schema::kQso.fields, {{"G4XYZ", "19900101", "SSB", "TR"}});
  db.use(schema::kCalls.file);
  db.build_index(schema::kCallIndex.key, schema::kCallIndex.file);
  append_call(*db.table(), G);
  db.close();
  db.use(schema::kCalls.file, {schema::kCallIndex});
  ASSERT_TRUE(db.seek("DL1ABC"));
  state::Globals back;
  load_call(*db.table(), back);
  EXPECT_EQ(call_of(back), call_of(G));

  db.use(schema::kQso.file);
  append_qso(*db.table(), G);
  db.close();
  db.use(schema::kQso.file);
  db.go_to(2);
  load_qso(*db.table(), back);
  EXPECT_EQ(db.reccount(), 2u);
  EXPECT_EQ(back.M_CALL, G.M_CALL);
  EXPECT_EQ(back.M_DATUM, G.M_DATUM);
  EXPECT_EQ(back.M_MODE + back.M_PROP, "CW MS");
}

TEST_F(CallRecords, EndOfFileReadsEmptyValues) {
  table::testing::make_table(db, schema::kCalls.file, schema::kCalls.fields, {});
  db.use(schema::kCalls.file);
  load_call(*db.table(), G);
  EXPECT_EQ(G.M_CALL, std::string(10, ' '));
  EXPECT_TRUE(G.M_DATUM.empty());
  EXPECT_EQ(G.M_QSL, "N");
}

TEST_F(CallRecords, MissingFieldIsAnUndefinedIdentifier) {
  table::testing::make_table(db, schema::kCalls.file, {{"CALL", 'C', 10, 0}}, {});
  db.use(schema::kCalls.file);
  try {
    load_call(*db.table(), G);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().cls, ErrorClass::undefined);
    EXPECT_EQ(e.report().name, "WAE");
  }
}

}  // namespace
}  // namespace veldora::logbook
