/*
 * Checks the mode table behind qso_modes() and the functions that look modes up by code, ADIF
 * names or EDI number. The first two tests walk the whole table, so a new row is covered without
 * touching them; the middle ones compare fixed inputs with fixed answers. The last one compares
 * the README with the table, so a change to a row, or to the order of rows, has to be made in
 * both.
 */
#include "schema/qso_modes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace veldora::schema {
namespace {

// Folds A to Z only, whatever the locale; digits and hyphens stay, so "JT65B" becomes "jt65b".
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

TEST(QsoModes, EveryEntryReadsBackFromWhatItsExportWrites) {
  for (const QsoMode& m : qso_modes()) {
    SCOPED_TRACE(std::string(m.code));
    EXPECT_EQ(mode_of_adif(m.adif_mode, m.adif_submode), m.code);
    EXPECT_EQ(mode_of_adif(lower(m.adif_mode), lower(m.adif_submode)), m.code);
    // A two-letter code is filled with a blank to the field's three places: "CW" is looked up as
    // "CW ".
    std::string padded(m.code);
    padded.resize(3, ' ');
    EXPECT_TRUE(is_log_mode(padded));
    // Compares addresses, so the lookup must return the table's own row and not a copy; the loop
    // variable must stay a reference for the same reason.
    EXPECT_EQ(find_qso_mode(padded), &m);
  }
}

TEST(QsoModes, NoCodeOrAdifPairStandsForTwoModes) {
  std::set<std::string_view> codes;
  // Rows may share an ADIF mode as long as their submodes differ; only a repeated pair makes
  // insert report false.
  std::set<std::pair<std::string_view, std::string_view>> pairs;
  for (const QsoMode& m : qso_modes()) {
    SCOPED_TRACE(std::string(m.code));
    EXPECT_TRUE(codes.insert(m.code).second);
    EXPECT_TRUE(pairs.insert({m.adif_mode, m.adif_submode}).second);
    EXPECT_GE(m.code.size(), 2u);
    EXPECT_LE(m.code.size(), 3u);
    // The statistics tell CW and SSB by the first letters of the field.
    const ModeClass expected = m.code == "CW" ? ModeClass::cw : m.code == "SSB" ? ModeClass::ssb : ModeClass::other;
    EXPECT_EQ(mode_class(m.code), expected);
  }
  // The loop above cannot notice a row that is gone, so the codes that must exist are named here.
  for (const char* needed : {"SSB", "CW", "FM", "AM", "RTY", "FT8", "FT4", "MSK", "Q65", "J65", "JT4", "FSK", "ISC",
                             "FS4", "JT9"})
    EXPECT_TRUE(codes.count(needed)) << needed;
}

TEST(QsoModes, ReadsTheVariantsProgramsWrite) {
  struct Case {
    const char *mode, *submode;
    std::optional<std::string_view> code;
  };
  const Case cases[] = {
      {"SSB", "", "SSB"},     {"SSB", "USB", "SSB"},      {"USB", "", "SSB"},       {"lsb", "", "SSB"},
      {"MFSK", "FT4", "FT4"}, {"FT4", "", "FT4"},         {"Q65", "", "Q65"},       {"mfsk", "q65", "Q65"},
      {"JT65", "JT65B", "J65"}, {"JT65", "JT65C", "J65"}, {"JT4", "JT4G", "JT4"},   {"ISCAT", "ISCAT-B", "ISC"},
      {"MSK144", "", "MSK"},  {" FT8 ", "", "FT8"},       {"FSK441", "", "FSK"},    {"MFSK", "FST4", "FS4"},
      // A submode decides only under MFSK; nothing else stands for a mode.
      {"MFSK", "", std::nullopt}, {"MFSK", "FT8", std::nullopt}, {"MFSK", "MSK144", std::nullopt},
      {"PSK", "PSK31", std::nullopt}, {"JT44", "", std::nullopt}, {"", "", std::nullopt}, {"", "FT4", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(mode_of_adif(c.mode, c.submode), c.code) << c.mode << "/" << c.submode;
}

TEST(QsoModes, EdiNumbersGiveTheReceivedMode) {
  // The index is the EDI number. For the mixed contacts the received side decides: 3 gives CW and
  // 4 gives SSB.
  const std::optional<std::string_view> expected[] = {std::nullopt, "SSB", "CW", "CW", "SSB",
                                                      "AM",         "FM",  "RTY", std::nullopt, std::nullopt};
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(mode_of_edi(n), expected[n]) << n;
  EXPECT_EQ(mode_of_edi(-1), std::nullopt);
  EXPECT_EQ(mode_of_edi(10), std::nullopt);
}

TEST(QsoModes, ValidityTakesTheFieldAsTheFormsHoldIt) {
  for (const char* ok : {"CW ", "CW", "SSB", "FM ", "MSK", "Q65", "J65"}) EXPECT_TRUE(is_log_mode(ok)) << ok;
  // Blanks are accepted only as padding at the end; a leading blank, lower case or a mere
  // beginning such as "FT" is refused.
  for (const char* bad : {"", "   ", " CW", "CWX", "cw ", "SSBX", "MSK144", "FT"}) EXPECT_FALSE(is_log_mode(bad)) << bad;
}

// The README's table of the modes is this table, row for row.
TEST(QsoModes, TheReadmeListsEveryMode) {
  std::ifstream in(VELDORA_README);
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const std::size_t at = readme.find("| Code | Mode | ADIF `MODE` / `SUBMODE` |");
  // Also catches a README that could not be opened, since its text is then empty; substr would
  // throw on npos.
  ASSERT_NE(at, std::string::npos);
  std::istringstream rows(readme.substr(at));
  std::string line;
  std::getline(rows, line);
  std::getline(rows, line);  // the rule under the heading
  for (const QsoMode& m : qso_modes()) {
    ASSERT_TRUE(std::getline(rows, line));
    std::string adif(m.adif_mode);
    if (!m.adif_submode.empty()) adif += " / " + std::string(m.adif_submode);
    EXPECT_EQ(line, "| `" + std::string(m.code) + "` | " + std::string(m.name) + " | " + adif + " |");
  }
  // The table must be followed by a blank line, so an extra row fails here.
  ASSERT_TRUE(std::getline(rows, line));
  EXPECT_EQ(line, "") << "a row the mode table does not have";
}

}  // namespace
}  // namespace veldora::schema
