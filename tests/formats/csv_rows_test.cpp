/*
 * Checks the CSV reader, whose header and columns can be asked for before a row is read, and whose
 * next hands out one row at a time with its line number until it returns false.
 */
#include "formats/csv_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldora::formats {
namespace {

struct Row {
  int line;
  std::vector<std::string> fields;
  friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> rows_of(CsvRows& csv) {
  std::vector<Row> out;
  // One row serves all calls and is copied after each; PA0AA with two fields must not keep the
  // third of the row before.
  Row r;
  while (csv.next(r.fields, r.line)) out.push_back(r);
  return out;
}

// What spreadsheets write: a byte-order mark, semicolons, quoted fields
// with quotes and line ends inside, blank lines and CR LF line ends.
TEST(CsvRows, ReadsTheFormsSpreadsheetsWrite) {
  CsvRows csv("\xEF\xBB\xBF call ;Locator;NAME\r\n"
              "DL1ABC;JN58TD;\"Hans \"\"der Alte\"\"\"\r\n"
              "\r\n"
              "OE1XYZ;\"JN88\nEF\";Gerti\r\n"
              "PA0AA;JO22\n");
  EXPECT_EQ(csv.header(), (std::vector<std::string>{"CALL", "LOCATOR", "NAME"}));
  EXPECT_EQ(csv.column("LOCATOR"), 1u);
  EXPECT_EQ(csv.column("LOC"), std::nullopt);
  EXPECT_EQ(rows_of(csv), (std::vector<Row>{{2, {"DL1ABC", "JN58TD", "Hans \"der Alte\""}},
                                            {4, {"OE1XYZ", "JN88\nEF", "Gerti"}},
                                            {6, {"PA0AA", "JO22"}}}));
}

// With the comma chosen, a semicolon is plain text in the header and in the rows.
TEST(CsvRows, CommasSeparateWhenTheHeaderHasBoth) {
  CsvRows csv("CALL,NAME;NOTE\nDL1ABC,A;B\n");
  EXPECT_EQ(csv.header(), (std::vector<std::string>{"CALL", "NAME;NOTE"}));
  EXPECT_EQ(rows_of(csv), (std::vector<Row>{{2, {"DL1ABC", "A;B"}}}));
}

}  // namespace
}  // namespace veldora::formats
