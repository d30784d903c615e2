/*
 * Runs the prefix lookup on one call at a time and checks the WAE code it leaves in the session's
 * record and whether it stuffs an Enter into the keyboard buffer. The first test builds a small
 * prefix table with its index for chosen edge cases, the second copies table and index from the
 * source tree. Both go through lookup(), which also checks that area 1 is selected afterwards and
 * area 2 holds no table.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "state/context.h"
#include "log/call_to_wa.h"
#include "screen_harness.h"
#include "table/table_fixture.h"
#include "ui/keys.h"

#ifndef VELDORA_SOURCE_DIR
#error "VELDORA_SOURCE_DIR names the source tree"
#endif

namespace veldora {
namespace {

class CallToWa : public table::testing::TempDir {
 protected:
  // Looks the call up; returns the record's WAE code and whether an Enter was stuffed.
  std::pair<std::string, bool> lookup(const std::string& call) {
    session.record.call = call;
    session.record.call.resize(10, ' ');
    // A key left from before would otherwise count as one this lookup stuffed.
    h.con.clear_buffer();
    db.select(1);
    logbook::wae_from_prefix(cx);
    EXPECT_EQ(db.selected(), 1);
    EXPECT_EQ(db.table(2), nullptr);
    // has_buffered() comes first so that wait() is asked only when a key is there; the second
    // has_buffered() makes sure the Enter was the only one.
    bool enter = h.con.has_buffered() && h.con.wait() == key::Enter && !h.con.has_buffered();
    return {session.record.wae, enter};
  }
  void prefixes(const std::vector<std::vector<std::string>>& rows) {
    table::testing::make_table(db, "WAEPRF.DAT", {{"PREFIX", 'C', 6, 0}, {"DXCC", 'C', 4, 0}}, rows);
    // An index of an earlier table would not fit the new rows; a test that needs one builds it
    // afterwards.
    std::filesystem::remove("WAEPRF.IDX");
  }
  test::Harness h;
  table::WorkAreas db;
  state::Session session;
  // Must stay the last member: members are initialized in the order of declaration, and this one
  // is made from the three above.
  state::Context cx = state::make_context(session, h.con, &db);
};

TEST_F(CallToWa, LongestLeadingPartWins) {
  prefixes({{"GD", "GD"}, {"GM", "GM"}, {"SV", "SV"}, {"SV5", "SV5"}, {"DL1ABC", "XX"}, {"DL", "DL"},
            {"F", "F"}, {"Q", "?"}});
  // SV5AB matches SV5 before the shorter SV, while SV1AB has no longer match and falls back to SV.
  // ZZ9ZZ matches nothing; Q1AB finds Q, but its code "?" gives the same result, a blank code and
  // no Enter.
  struct Case {
    const char* call;
    const char* wae;
    bool enter;
  } cases[] = {
      {"SV5AB", "SV5 ", true}, {"SV1AB", "SV  ", true}, {"DL1ABC", "XX  ", true}, {"DL1ABD", "XX  ", true} /* its 5 leading characters begin DL1ABC */, {"DL2ABC", "DL  ", true},
      {"G4ABC", "GD  ", true},  // only GD and GM begin with G: the first of them
      {"F/DL1ABC", "F   ", true}, {"DL", "DL  ", true}, {"ZZ9ZZ", "    ", false}, {"Q1AB", "    ", false},
  };
  db.select(2);
  db.use("WAEPRF.DAT");
  db.build_index("PREFIX", "WAEPRF.IDX");
  db.close();
  for (const auto& c : cases) {
    auto [wae, enter] = lookup(c.call);
    EXPECT_EQ(wae, c.wae) << c.call;
    EXPECT_EQ(enter, c.enter) << c.call;
  }
}

// The table that ships with the program gives today's countries.
TEST_F(CallToWa, ShippedPrefixTable) {
  for (const char* f : {"WAEPRF.DAT", "WAEPRF.IDX"})
    std::filesystem::copy_file(std::filesystem::path(VELDORA_SOURCE_DIR) / "data" / f, f);
  struct Case {
    const char* call;
    const char* wae;
  } cases[] = {{"DL1ABC", "DL"}, {"G4ABC", "G"},   {"GM3XYZ", "GM"},  {"GD4A", "GD"},   {"IS0ABC", "IS"},
               {"IT9XYZ", "IT9"}, {"I1ABC", "I"},  {"SV5AB", "SV5"},  {"SV9AB", "SV9"},  {"SV1AB", "SV"},
               {"OH0A", "OH0"},  {"OJ0B", "OJ0"},  {"UA2FAA", "UA2"}, {"UA9ABC", "UA9"}, {"RA3A", "UA"},
               {"TA1AB", "TA1"}, {"TA2AB", "TA"},  {"EA6AB", "EA6"},  {"EA8AB", "EA8"},  {"4U1VIC", "4U1V"},
               {"HB0A", "HB0"},  {"F/DL1ABC", "F"}};
  for (const auto& c : cases) {
    std::string want = c.wae;
    // The record's code keeps its padding, so "G" is compared as G and three blanks.
    want.resize(4, ' ');
    EXPECT_EQ(lookup(c.call).first, want) << c.call;
  }
}

}  // namespace
}  // namespace veldora
