// Our files in other dBASE readers, and theirs in ours: python3-dbfread and
// python3-dbf (Debian), run through tests/table/dbf_interop.py.


#include "base/cp437.h"
#include "interop.h"
#include "table_fixture.h"

namespace veldora::table {
namespace {

using testing::trimmed;

// Checks the table format in both directions against Python's dBASE readers. One test writes a
// table through Table and searches the script's printed lines for its values; the other has the
// script write a table, reads and changes it through the work areas, then has it read again. Each
// closes its table before the script opens the same file.
class InteropTest : public testing::TempDir {
 protected:
  WorkAreas db;
};

TEST_F(InteropTest, OtherReadersSeeTheValuesWeWrote) {
  auto t = Table::create(db.fs(), "LOG.DAT",
                         {{"NAME", 'C', 14, 0}, {"DIST", 'N', 7, 2}, {"CNT", 'N', 4, 0}, {"DATUM", 'D', 8, 0},
                          {"QSL", 'L', 1, 0}},
                         db.site);
  t->append_blank();
  t->replace("NAME", cp437("Müller ÄÖÜß"));
  t->replace("DIST", 1234.5);
  t->replace("CNT", -7);
  t->replace("DATUM", *Date::from_ymd(1961, 1, 31));
  t->replace("QSL", true);
  t->append_blank();  // every field empty
  t->replace("QSL", false);
  t->append_blank();
  t->replace("NAME", "GONE");
  t->mark_deleted();
  t->close();

  auto out = testing::run_interop("read LOG.DAT");
  ASSERT_TRUE(out);
  // Each expected line is tied to its reader by a prefix such as "dbf|LOG.DAT|", so one reader's
  // correct output cannot hide the other's mistake. An empty name prints as nothing, which gives
  // the two bars in a row before None.
  for (const char* reader : {"dbfread", "dbf"}) {
    const std::string r = std::string(reader) + "|LOG.DAT|";
    EXPECT_NE(out->find(r + "Müller ÄÖÜß|1234.5|-7|1961-01-31|True\n"), std::string::npos) << *out;
    EXPECT_NE(out->find(r + "|None|None|None|False\n"), std::string::npos) << "empty values\n" << *out;
    EXPECT_NE(out->find(r + "deleted|1\n"), std::string::npos) << *out;
  }
}

TEST_F(InteropTest, WeReadATableThatPythonDbfWrote) {
  ASSERT_TRUE(testing::run_interop("write THEIRS.DBF"));
  db.use("theirs.dbf");
  ASSERT_NE(db.table(), nullptr);
  ASSERT_EQ(db.reccount(), 3u);
  struct Row {
    std::string name;
    double dist, cnt;
    Date datum;
    bool qsl;
  } rows[] = {{cp437("Müller"), 12.5, 3, *Date::from_ymd(1989, 4, 1), true},
              {cp437("Ärger ß"), -3.25, -12, Date(), false},
              {"", 0, 0, *Date::from_ymd(2000, 2, 29), false}};
  for (const auto& row : rows) {
    EXPECT_EQ(trimmed(db.text("NAME")), row.name);
    EXPECT_EQ(db.number("DIST"), row.dist);
    EXPECT_EQ(db.number("CNT"), row.cnt);
    EXPECT_EQ(db.date("DATUM"), row.datum);
    EXPECT_EQ(db.logical("QSL"), row.qsl);
    // Three records take three skips: the last one leaves record 3 for end-of-file, which is
    // checked after the loop.
    db.skip(1);
  }
  EXPECT_TRUE(db.eof());
  // And after we change it, it still reads the same elsewhere.
  db.go_to(3);
  // Only the name changes, so the date and numbers of record 3 must come back as the script wrote
  // them.
  db.replace("NAME", "NEU");
  db.close();
  auto out = testing::run_interop("read THEIRS.DBF");
  ASSERT_TRUE(out);
  EXPECT_NE(out->find("dbfread|THEIRS.DBF|Müller|12.5|3|1989-04-01|True\n"), std::string::npos) << *out;
  EXPECT_NE(out->find("dbfread|THEIRS.DBF|NEU|0.0|0|2000-02-29|False\n"), std::string::npos) << *out;
}

}  // namespace
}  // namespace veldora::table
