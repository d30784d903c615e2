#include "log/prefix/prefix_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/country_file.h"
#include "log/prefix/country_match.h"
#include "log/prefix/prefix_lookup.h"

namespace veldora::prefix {
namespace {

std::vector<PrefixRow> rows_of(const std::string& text) {
  const formats::cty::CountryFile f = formats::cty::parse_country_file(text);
  EXPECT_EQ(f.error, "");
  return generate_prefix_rows(CountryMatch(f.entities));
}

std::string record(const std::string& primary, const std::string& aliases) {
  return "X: 14: 27: EU: 50.00: -10.00: -1.0: " + primary + ":\n    " + aliases + ";\n";
}

TEST(PrefixRows, RowsThatChangeNoAnswerAreLeftOut) {
  const std::vector<PrefixRow> rows = rows_of(record("K", "K,KA,KB,W") + record("KH6", "KH6,KH7"));
  // K, KA and KB answer like the first row under K; KH is needed so that
  // KH1 does not fall through to KH6.
  const std::vector<PrefixRow> expected = {{"KH", "K"}, {"KH6", "KH6"}, {"KH7", "KH6"}, {"W", "K"}};
  EXPECT_EQ(rows, expected);
  const PrefixLookup lookup(rows);
  const std::pair<const char*, const char*> cases[] = {
      {"KA1ABC", "K"}, {"K1AB", "K"}, {"KH1X", "K"}, {"KH6AB", "KH6"}, {"KH7AA", "KH6"}, {"W1AW", "K"}, {"G4ABC", ""},
  };
  for (const auto& [call, code] : cases) EXPECT_EQ(lookup.country(call), code) << call;
}

TEST(PrefixRows, EveryProperPrefixGetsTheLongestMatchOfTheCountryFile) {
  // European Russia owns R and UA, Asiatic Russia R0 and R9: RA3A must not
  // fall through to the first row under R, which would be Asiatic.
  const PrefixLookup lookup(rows_of(record("UA", "R,UA") + record("UA9", "R0,R9,RA0,RA9,UA9") + record("1A", "1A")));
  const std::pair<const char*, const char*> cases[] = {
      {"RA3A", "UA"}, {"RA9AB", "UA9"}, {"R0A", "UA9"}, {"R3ABC", "UA"}, {"UA9ABC", "UA9"}, {"UA1AB", "UA"},
      {"1A0KM", "1A"}, {"1B1AB", ""},  // "1" is not a country: a "?" row keeps 1B from 1A
  };
  for (const auto& [call, code] : cases) EXPECT_EQ(lookup.country(call), code) << call;
  EXPECT_EQ(lookup.find("1B1AB"), "?");
  EXPECT_EQ(lookup.find("QQ1AB"), "");
}

TEST(PrefixRows, WholeCallsMatchOnlyThemselves) {
  const PrefixLookup lookup(rows_of(record("G", "G,M,2E,2M") + record("*GM/s", "=GB2SB,=GB3LER,=2M0BD,=M1AB,=MX1AB/P")));
  const std::pair<const char*, const char*> cases[] = {
      {"GB2SB", "GM/S"},  {"GB2SBX", "G"},  {"GB2S", "G"},     {"GB2SB/P", "G"}, {"GB3LER", "GM/S"},
      {"2M0BD", "GM/S"},  {"2M0BDA", "G"},  {"M1AB", "GM/S"},  {"M1ABC", "G"},   {"M1A", "G"},
      {"MX1AB/P", "G"},  // longer than the table can tell apart
  };
  for (const auto& [call, code] : cases) EXPECT_EQ(lookup.country(call), code) << call;
}

TEST(PrefixRows, AWaeOnlyListingWinsOverTheSameCallElsewhere) {
  const std::string text = record("OE", "OE,4U,=4U1VIC,=4U0R") + record("*4U1V", "=4U1VIC,=4U0R");
  const PrefixLookup lookup(rows_of(text));
  EXPECT_EQ(lookup.country("4U1VIC"), "4U1V");
  EXPECT_EQ(lookup.country("4U0R"), "4U1V");
  EXPECT_EQ(lookup.country("4U1A"), "OE");
}

TEST(PrefixRows, CheckNamesTheCallsThatARowGetsWrong) {
  const std::string text = record("UA", "R,UA") + record("UA9", "R0,R9,UA9") + record("*GM/s", "=GB2SB");
  const CountryMatch match(formats::cty::parse_country_file(text).entities);
  std::vector<PrefixRow> rows = generate_prefix_rows(match);
  EXPECT_EQ(check_prefix_rows(match, rows), std::vector<std::string>{});
  std::erase_if(rows, [](const PrefixRow& r) { return r.prefix == "GB2SB" || r.prefix == "R"; });
  const std::vector<std::string> wrong = check_prefix_rows(match, rows);
  for (const char* call : {"GB2SB", "R", "RA", "R/"})
    EXPECT_NE(std::find(wrong.begin(), wrong.end(), call), wrong.end()) << call;
}

// As the ADIF import reads WAEPRF.DAT, in record order without the index:
// a prefix held twice answers with its first record, and a PREFIX wider
// than 6 characters still begins with the search strings it begins with.
TEST(PrefixLookup, TakesTheRowsInAnyOrder) {
  const std::vector<PrefixRow> sorted = {{"DL", "DL"}, {"DL", "XX"}, {"KH", "K"},
                                         {"KH6", "KH6"}, {"KH6ABCDE", "Q"}, {"W", "K"}};
  const std::vector<PrefixRow> reversed(sorted.rbegin(), sorted.rend());
  const std::pair<const char*, const char*> cases[] = {
      {"KH6XY", "KH6"}, {"KH6AB", "Q"}, {"KH6ABC", "Q"}, {"KH61", "KH6"}, {"KH1A", "K"}, {"W1AW", "K"}, {"G4A", ""},
  };
  for (const auto* rows : {&sorted, &reversed}) {
    const PrefixLookup lookup(*rows);
    for (const auto& [call, code] : cases) EXPECT_EQ(lookup.country(call), code) << call;
  }
  EXPECT_EQ(PrefixLookup(sorted).country("DL1ABC"), "DL");
  EXPECT_EQ(PrefixLookup(reversed).country("DL1ABC"), "XX");
}

// Every call over a small alphabet, up to one character past the table's
// reach, against the country file's own answer.
TEST(PrefixRows, LookupAgreesWithTheCountryFileForEveryShortCall) {
  const std::string text = record("A", "A,AB1,B2") + record("AB", "AB,BA,BAB") + record("B1", "B1,AB12,A2/") +
                           record("*B", "=A1,=AB,=B2A,=BB1,=AAB1B,=BAB1B2,=AB12AB,=1AB") + record("AA1", "=AA1");
  const formats::cty::CountryFile f = formats::cty::parse_country_file(text);
  const CountryMatch match(f.entities);
  const PrefixLookup lookup(generate_prefix_rows(match));
  const std::string alphabet = "AB12/";
  std::vector<std::string> calls = {""};
  size_t checked = 0;
  for (size_t len = 1; len <= 7; ++len) {
    std::vector<std::string> longer;
    for (const std::string& c : calls)
      for (char x : alphabet) longer.push_back(c + x);
    calls = std::move(longer);
    for (const std::string& call : calls) {
      // A 6-character whole call also answers for the longer calls that begin
      // with it, and a longer whole call keeps its prefix's answer.
      if (len > 6 && (match.calls().contains(call.substr(0, 6)) || match.calls().contains(call))) continue;
      ASSERT_EQ(lookup.country(call), match.best_match(call)) << call;
      ++checked;
    }
  }
  EXPECT_GT(checked, 90000u);
}

}  // namespace
}  // namespace veldora::prefix
