/*
 * Checks how a condition becomes a filter over the log. condition_text, test_text and
 * locator_sort_text write the test as text, compile_test turns it into a filter for the open
 * table, and the calls that come through are joined into one string for comparison. The last test
 * needs no table: it checks that sort names, modes, index files and panel texts fit together.
 */
#include <gtest/gtest.h>

#include "log/selection_state.h"
#include "log_fixture.h"

namespace veldora::logbook {
namespace {

using testing::kSixCalls;

class Conditions : public testing::LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    write_log(kSixCalls);
  }
  // The calls that pass the test, in record order.
  std::string passing(const std::string& test) {
    // The table has to be open first, because the test is compiled against its fields.
    db.use(schema::kCalls.file);
    db.set_filter(compile_test(test, *db.table(), db.site));
    std::string out;
    for (const auto& c : table::testing::column(db, "CALL")) out += (out.empty() ? "" : " ") + c;
    db.close_all();
    return out;
  }
};

// The text must be a valid date: the parse result is dereferenced unchecked.
Date dmy(const char* s) { return *Date::parse_dmy(s); }

TEST_F(Conditions, EachConditionKind) {
  struct Case {
    Condition kind;
    const char* value;
    const char* date;
    const char* calls;
  } cases[] = {
      {Condition::NONE, "", "", "DL1ABC G4XYZ OE3ABC DK0AB I1XYZ IS0AAA"},
      {Condition::WAE, "DL ", "", "DL1ABC DK0AB"},
      {Condition::WAE, "I  ", "", "I1XYZ IS0AAA"},  // begins with: IS too
      {Condition::WAE, "   ", "", "DL1ABC G4XYZ OE3ABC DK0AB I1XYZ IS0AAA"},
      {Condition::CALL, "DL      ", "", "DL1ABC"},
      {Condition::CALL, "D       ", "", "DL1ABC DK0AB"},
      {Condition::CALL, "        ", "", "DL1ABC G4XYZ OE3ABC DK0AB I1XYZ IS0AAA"},
      {Condition::DATE_BEFORE, "", "01.01.90", "G4XYZ I1XYZ"},  // 31.12.89 passes, 01.01.90 does not
      {Condition::DATE_AFTER, "", "01.01.90", "DL1ABC DK0AB IS0AAA"},
      {Condition::DATE_BEFORE, "", "  .  .  ", ""},
      {Condition::LOCATOR, "JN    ", "", "DK0AB I1XYZ"},
      {Condition::LOCATOR, "JN58  ", "", "DK0AB"},
      {Condition::PROPAGATION, "ES", "", "OE3ABC IS0AAA"},
      {Condition::AWARD_INFO, "A     ", "", "DK0AB"},
      {Condition::QSL_CARD, "Y", "", "DL1ABC OE3ABC IS0AAA"},
      {Condition::QSL_CARD, "N", "", "G4XYZ DK0AB I1XYZ"},
  };
  for (const auto& c : cases) {
    // An empty string means no date and gives a default Date. The blank mask is not empty, so it
    // goes through the parser, and DATE BEFORE with it passes no call.
    Date d = *c.date ? *Date::parse_dmy(c.date) : Date{};
    std::string text = condition_text(c.kind, c.value, d);
    EXPECT_EQ(passing(text), c.calls) << text;
  }
}

TEST_F(Conditions, LocatorSortTestTakesEveryCallWithALocator) {
  // OE3ABC is the one call of the six left out.
  EXPECT_EQ(passing(locator_sort_text()), "DL1ABC G4XYZ DK0AB I1XYZ IS0AAA");
}

TEST_F(Conditions, FieldsAreFoundByNameInAnyOrder) {
  std::vector<table::FieldDef> fields = schema::kCalls.fields;
  // Moves the first five fields, CALL and the date among them, behind the rest. The rows are
  // turned by the same five, so each value stays under its field, and a lookup by fixed position
  // would read the wrong column.
  std::rotate(fields.begin(), fields.begin() + 5, fields.end());
  testing::Rows rows;
  for (const auto& r : kSixCalls) {
    std::vector<std::string> row(r.begin() + 5, r.end());
    row.insert(row.end(), r.begin(), r.begin() + 5);
    rows.push_back(row);
  }
  table::testing::make_table(db, schema::kCalls.file, fields, rows);
  EXPECT_EQ(passing(condition_text(Condition::CALL, "DL", {})), "DL1ABC");
  EXPECT_EQ(passing(condition_text(Condition::DATE_AFTER, "", dmy("01.06.93"))), "IS0AAA");
}

// A quote or an "or" inside a value must not become part of the test: DL' or 'X is looked for as
// one text and finds nothing. With = the field begins with the value, with $ it contains it.
TEST_F(Conditions, TypedValuesAreDataWhateverTheyHold) {
  struct Case {
    const char* field;
    const char* op;
    const char* value;
    const char* calls;
  } cases[] = {
      {"CALL", "=", "DL1", "DL1ABC"},      {"CALL", "=", "D'", ""},
      {"CALL", "=", "'='", ""},            {"CALL", "=", "DL' or 'X", ""},
      {"CALL", "$", "ABC", "DL1ABC OE3ABC"}, {"CALL", "$", "", ""},
      {"CALL", "$", "'", ""},              {"NAME", "$", "AN", "HANS FRANZ"},
      {"CALL", "<>", "DL", "G4XYZ OE3ABC DK0AB I1XYZ IS0AAA"},
  };
  for (const auto& c : cases) {
    const std::string t = test_text(c.field, c.op, c.value);
    db.use(schema::kCalls.file);
    db.set_filter(compile_test(t, *db.table(), db.site));
    std::string out;
    for (db.go_top(); !db.eof(); db.skip(1)) {
      const std::string v = table::testing::trimmed(db.text(std::string(c.field) == "NAME" ? "NAME" : "CALL"));
      out += (out.empty() ? "" : " ") + v;
    }
    db.close_all();
    EXPECT_EQ(out, c.calls) << t;
  }
}

// In order: no operator, an open quote, no field, an incomplete date, an order test on a text
// field, and a field the log does not have.
TEST_F(Conditions, BadTextsAreErrors) {
  struct Case {
    const char* text;
    ErrorClass cls;
  } cases[] = {{"CALL", ErrorClass::expression},         {"CALL='DL", ErrorClass::expression},
               {"='DL'", ErrorClass::expression},        {"DATUM<'1990'", ErrorClass::expression},
               {"CALL<'DL'", ErrorClass::expression},     {"QRB='1'", ErrorClass::undefined}};
  for (const auto& c : cases) {
    try {
      passing(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.report().cls, c.cls) << c.text;
    }
    // passing() threw before its own close, so the table is closed here for the next case.
    db.close_all();
  }
}

TEST(SortModes, NamesIndexesAndPanelTexts) {
  struct Case {
    const char* sort;
    SortMode mode;
    const char* first_index;
    size_t indexes;
    const char* panel;
  } cases[] = {{" ", SortMode::NONE, "", 0, "NONE  "},
               {"NONE", SortMode::NONE, "", 0, "NONE  "},
               {"CALL", SortMode::CALL, "WAE.IDX", 1, "RUFZEICHEN "},
               {"DATE", SortMode::DATE, "DATUM.IDX", 2, "DATE       "},
               {"LOCATOR", SortMode::LOCATOR, "LOC.IDX", 2, "LOCATOR    "},
               {"AWARD-INFO", SortMode::AWARD_INFO, "DOK.IDX", 2, "DOK        "}};
  for (const auto& c : cases) {
    EXPECT_EQ(sort_mode(c.sort), c.mode) << c.sort;
    auto ix = sort_indexes(c.mode);
    ASSERT_EQ(ix.size(), c.indexes) << c.sort;
    if (!ix.empty()) {
      EXPECT_EQ(ix[0].file, c.first_index);
    }
    if (ix.size() > 1) {
      EXPECT_EQ(ix[1].file, "WAE.IDX");
    }
    EXPECT_EQ(sort_panel_text(c.mode), c.panel);
    // The name made from a mode has to read back as that same mode.
    EXPECT_EQ(sort_mode(indexset_of(c.mode)), c.mode);
  }
}

}  // namespace
}  // namespace veldora::logbook
