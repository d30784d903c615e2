/*
 * Checks the reading of country files, where a record is a header of eight fields each ended by
 * ':' and then a list of prefixes and calls ended by ';'. parse_country_file works on text;
 * read_country_file takes a path and puts its own words before the parser's message. Both report
 * through the error field, which is empty on success. entity_code derives the short code of an
 * entity from its primary prefix.
 */
#include "formats/country_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace veldora::formats::cty {
namespace {

// Three records in the layout of the real file, with every kind of override.
const char* const sample =
    "Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\n"
    "    1A;\n"
    "Conway Reef:              32:  56:  OC:  -22.00:  -175.00:   -12.0:  3D2/c:\n"
    "    =3D20CR,=3D2C(32)[56],=3D2CI;\n"
    "Shetland Islands:         14:  27:  EU:   60.50:     1.50:     0.0:  *GM/s:\n"
    "    =2M0BDR,=GB2ELH/LH,gb3ler<60.15/1.15>,\n"
    "    MZ5{EU}~0.0~,=MM0ZZZ(14)[27]<60.1/1.2>{EU}~0.0~;\n";

// An entry with '=' is a whole call, one without is a prefix. Overrides in (), [], <>, {} and ~~
// are cut off and the rest is put in upper case: =MM0ZZZ(14)[27]<60.1/1.2>{EU}~0.0~ gives the call
// MM0ZZZ, and gb3ler<60.15/1.15> the prefix GB3LER.
TEST(CountryFile, ReadsHeadersAliasesAndWholeCalls) {
  const CountryFile f = parse_country_file(sample);
  ASSERT_EQ(f.error, "");
  ASSERT_EQ(f.entities.size(), 3u);
  const Entity& malta = f.entities[0];
  EXPECT_EQ(malta.name, "Sov Mil Order of Malta");
  EXPECT_EQ(malta.code, "1A");
  EXPECT_FALSE(malta.wae_only);
  EXPECT_EQ(malta.prefixes, std::vector<std::string>{"1A"});
  EXPECT_TRUE(malta.calls.empty());

  // This record lists whole calls alone, so its prefixes stay empty: the primary prefix is not
  // added to them by itself.
  const Entity& conway = f.entities[1];
  EXPECT_EQ(conway.primary, "3D2/c");
  EXPECT_EQ(conway.code, "3D2C");
  EXPECT_TRUE(conway.prefixes.empty());
  EXPECT_EQ(conway.calls, (std::vector<std::string>{"3D20CR", "3D2C", "3D2CI"}));

  // The '*' before the primary prefix sets wae_only and does not get into the code.
  const Entity& shetland = f.entities[2];
  EXPECT_TRUE(shetland.wae_only);
  EXPECT_EQ(shetland.code, "GM/S");
  EXPECT_EQ(shetland.prefixes, (std::vector<std::string>{"GB3LER", "MZ5"}));
  EXPECT_EQ(shetland.calls, (std::vector<std::string>{"2M0BDR", "GB2ELH/LH", "MM0ZZZ"}));
}

TEST(CountryFile, DosLineEndsAndEndOfFileByteAreAccepted) {
  std::string dos;
  // Turns each line end into CR LF; the byte 0x1A, the DOS mark for the end of a text, is put
  // behind the last record and must not be taken for the start of a fourth.
  for (const char* p = sample; *p; ++p) {
    if (*p == '\n') dos += '\r';
    dos += *p;
  }
  dos += '\x1A';
  const CountryFile f = parse_country_file(dos);
  ASSERT_EQ(f.error, "");
  ASSERT_EQ(f.entities.size(), 3u);
  EXPECT_EQ(f.entities[2].calls.back(), "MM0ZZZ");
}

// A code has at most four characters. The '*' goes and letters become upper case; the slash stays
// where the result fits, as in GM/S, and goes where it does not, so VP8/h gives VP8H. What is
// still too long is cut: KC4/AA becomes KC4AA, then KC4A.
TEST(CountryFile, CodeIsThePrimaryPrefixFittedToFourPositions) {
  const std::pair<const char*, const char*> cases[] = {
      {"DL", "DL"},     {"*GM/s", "GM/S"}, {"SV/a", "SV/A"}, {"*JW/b", "JW/B"}, {"*4U1V", "4U1V"},
      {"R1FJ", "R1FJ"}, {"*TA1", "TA1"},   {"3D2/c", "3D2C"}, {"VP8/h", "VP8H"}, {"HK0/a", "HK0A"},
      {"ABCDE", "ABCD"}, {"*ab/cde", "ABCD"}, {"KC4/AA", "KC4A"},
  };
  for (const auto& [primary, code] : cases) EXPECT_EQ(entity_code(primary), code) << primary;
}

TEST(CountryFile, RejectsWhatIsNotACountryFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "line 1: no country records"},
      {"   \n\n", "line 1: no country records"},
      {"#\n# Release 2023.05.02.00\n1N7N\n2D0MGV\n", "line 1: a record must begin with 8 fields"},
      {"\x89PNG\r\n\x1A\n", "line 1: a record must begin with 8 fields"},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n    1A,1B\n", "line 1: the record of Malta is not ended by \";\""},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0:\n  1A: 1A;\n", "line 1: a record must begin with 8 fields"},
      {"Malta: 55: 28: EU: 41.90: -12.43: -1.0: 1A: 1A;", "line 1: CQ zone \"55\" is not 1 to 40"},
      {"Malta: 15: x: EU: 41.90: -12.43: -1.0: 1A: 1A;", "line 1: ITU zone \"x\" is not 1 to 90"},
      {"Malta: 15: 28: EUR: 41.90: -12.43: -1.0: 1A: 1A;", "line 1: continent \"EUR\" is unknown"},
      {"Malta: 15: 28: EU: 141.90: -12.43: -1.0: 1A: 1A;", "line 1: latitude \"141.90\" is not"},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1-A: 1A;", "line 1: primary prefix \"1-A\" is not a prefix"},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0: *///////: 1A;", "line 1: primary prefix \"*///////\" is not a prefix"},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A: 1A;\nOops: 15: 28: EU: 1: 1: 1: X:\n X,\n =X1(15,\n Y;",
       "line 4: \"=X1(15\" in Oops has an unreadable override"},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n 1A,,1B;", "line 2: \"\" in Malta is not a prefix or call"},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n 1A,\n 1B-C;", "line 3: \"1B-C\" in Malta has an unreadable override"},
  };
  for (const auto& [text, message] : cases) {
    const CountryFile f = parse_country_file(text);
    // One fault empties the whole result: the sound Malta record before Oops is not handed out
    // either.
    EXPECT_TRUE(f.entities.empty()) << text;
    // Compares the beginning, because some rows give just the start of the message, such as the
    // one for latitude 141.90.
    EXPECT_EQ(f.error.substr(0, message.size()), message) << text;
  }
}

// The first two messages end in the system's own text for the error, so they hold on platforms
// that word it this way. On Linux a directory can be opened and fails when it is read, so the
// second covers an error that shows up later than a missing file.
TEST(CountryFile, UnreadableFileIsReported) {
  EXPECT_EQ(read_country_file("/nonexistent/cty.dat").error, "cannot be read: No such file or directory");
  EXPECT_EQ(read_country_file("/").error, "cannot be read: Is a directory");
  const std::string calls = ::testing::TempDir() + "/MASTER.SCP";
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before it is read.
  std::ofstream(calls) << "#\n# Release 2023.05.02.00\n1N7N\n2D0MGV\n";
  EXPECT_EQ(read_country_file(calls).error,
            "is not a country file: line 1: a record must begin with 8 fields each ended by \":\" on one line");
  std::remove(calls.c_str());
}

}  // namespace
}  // namespace veldora::formats::cty
