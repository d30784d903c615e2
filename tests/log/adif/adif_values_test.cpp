/*
 * Checks the conversions between the log's short codes and code page 437 text on one side and ADIF
 * values and file text on the other. Propagation codes are tried in both directions. Modes go
 * through a user's map, filled by parse_mode_map, before the built-in table is asked. The text
 * cases convert through cp437() or utf8(), so the expected strings can be written as ASCII or
 * UTF-8.
 */
#include "log/adif/adif_values.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "log/adif/adif_text.h"

namespace veldora::adif {
namespace {

TEST(AdifValues, EveryPropagationCodeGoesOutAndComesBack) {
  const std::pair<const char*, const char*> table[] = {{"TR", "TR"}, {"AU", "AUR"}, {"ES", "ES"}, {"MS", "MS"},
                                                       {"F2", "F2"}, {"EM", "EME"}, {"AE", "AUE"}};
  for (const auto& [log, adif] : table) {
    // Stops here on an empty result, which the next line would otherwise dereference.
    ASSERT_TRUE(prop_mode_of(log)) << log;
    EXPECT_EQ(*prop_mode_of(log), adif);
    EXPECT_TRUE(is_prop_mode(adif)) << adif;
    EXPECT_EQ(log_prop_of(adif), log) << adif;
    EXPECT_EQ(log_prop_of(std::string(adif) == "AUR" ? "aur" : adif), log) << "any case";
  }
  // Members of the enumeration the log has no code for, and non-members.
  for (const char* other : {"SAT", "LOS", "TEP", "RPT", "ION"}) {
    // An importer needs both answers to tell a valid value the log can't hold from a wrong one.
    EXPECT_TRUE(is_prop_mode(other)) << other;
    EXPECT_FALSE(log_prop_of(other)) << other;
  }
  // AU, EM and AE are log codes, not ADIF names, so they must not pass as such.
  for (const char* bad : {"XX", "", "AU", "EM", "AE"}) EXPECT_FALSE(is_prop_mode(bad)) << bad;
  EXPECT_FALSE(prop_mode_of("XX"));
  EXPECT_FALSE(prop_mode_of("  "));
  EXPECT_EQ(prop_mode_of("AU"), "AUR");
}

TEST(AdifValues, ModesComeThroughTheMapAndThenTheModeTable) {
  ModeMap map;
  // An empty string means success. The entries mix case and spacing on purpose.
  ASSERT_EQ(parse_mode_map("ft8=cw, MSK144 = CW,FM=SSB,PSK31=rtty,OLIVIA=RTY", map), "");
  struct Case {
    const char *mode, *submode;
    std::optional<std::string> want;
  };
  // The submode is more specific than the mode: PSK with PSK31 finds the map's entry, while PSK
  // alone gives nothing. An unknown submode such as PCW falls back to its mode.
  const Case cases[] = {
      {"SSB", "USB", "SSB"}, {"SSB", "LSB", "SSB"}, {"ssb", "", "SSB"},     {"USB", "", "SSB"},
      {"LSB", "", "SSB"},    {"CW", "", "CW"},      {"cw", "PCW", "CW"},    {"FM", "", "SSB"},  // the map wins
      {"FT8", "", "CW"},     {"MFSK", "FT4", "FT4"},                        {"MFSK", "", std::nullopt},
      {"MSK144", "", "CW"},  {"PKT", "MSK144", "CW"},                       {"AM", "", "AM"},
      {"JT65", "JT65B", "J65"}, {"PSK", "PSK31", "RTY"}, {"MFSK", "OLIVIA", "RTY"}, {"PSK", "", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(log_mode_of(c.mode, c.submode, map), c.want) << c.mode << "/" << c.submode;
  // Without the map FM stays FM, so the SSB above came from the map.
  EXPECT_EQ(log_mode_of("FM", "", {}), "FM");

  // These lack a separator, a target or a source, name a target the log has no mode for, or end in
  // an empty entry.
  for (const char* bad : {"FT8", "FT8=", "FT8=PSK", "FT8=MSK1", "=CW", "FT8=CW,,"}) {
    ModeMap m;
    EXPECT_NE(parse_mode_map(bad, m), "") << bad;
  }
}

TEST(AdifText, LogTextGoesOutAsAscii) {
  const std::pair<const char*, const char*> cases[] = {
      {"M\xc3\x9cLLER", "MUELLER"}, {"J\xc3\x96RG", "JOERG"},  {"G\xc3\x84RTNER", "GAERTNER"},
      {"STRA\xc3\x9f" "E", "STRASSE"}, {"REN\xc3\x89", "RENE"}, {"\xc3\x85SA", "ASA"},
      {"\xc3\x91O\xc3\x91O", "NONO"}, {"A<B>", "A<B>"},          {"\xe2\x96\x91", "?"},  // a shade block
  };
  // Umlauts widen to two letters, so the result can be longer than the log's text.
  for (const auto& [utf8_text, ascii] : cases) EXPECT_EQ(ascii_text(cp437(utf8_text)), ascii) << ascii;
}

TEST(AdifText, FileTextBecomesTheLogsCapitals) {
  const std::pair<const char*, const char*> cases[] = {
      {"Hans", "HANS"},
      {"J\xc3\xbcrgen", "J\xc3\x9cRGEN"},           // ü: code page 437 has Ü
      {"Ren\xc3\xa9", "REN\xc3\x89"},               // é: É is there too
      {"\xc3\x81lvaro", "ALVARO"},                  // Á is not: its letter alone
      {"\xc5\x81ukasz", "LUKASZ"},                  // Ł
      {"\xc5\x82ukasz", "LUKASZ"},                  // ł
      {"Zdenek \xc5\xa0", "ZDENEK S"},              // Š
      {"J\xfcrgen", "J\xc3\x9cRGEN"},               // Latin-1 ü, not UTF-8
      {"Tab\there", "TAB HERE"},
      {"\xe6\x9d\xb1", "?"},                        // a letter with no Latin form
      {"\xc3", "A"},                                // a cut UTF-8 sequence: Latin-1 Ã, which cp437 lacks
  };
  for (const auto& [file, want] : cases) EXPECT_EQ(utf8(log_capitals(file)), want) << want;
}

}  // namespace
}  // namespace veldora::adif
