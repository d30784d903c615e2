#include <gtest/gtest.h>

#include <filesystem>

#include "app/foxpro_table.h"
#include "geo/locator_checks.h"
#include "screen_harness.h"
#include "table/table_fixture.h"
#include "ui/frame.h"

namespace veldora {
namespace {

using test::attr;
using test::text;

class LocatorChecks : public table::testing::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    db.site = table::Site{&h.con.where};  // as the program has it
    session.station.locator = "JN58TD";
    session.station.call = "DL1ABC";
    ui::paint_log_frame(h.con);
  }
  // The own square file as operators make it, without its index.
  void squares(const std::vector<std::string>& worked, int width = 4) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& s : worked) rows.push_back({s});
    table::testing::make_table(db, "DL1ABC.SQR", {{"SQR", 'C', width, 0}}, rows);
  }
  // Runs new_square_alert for a locator with work area 1 holding a table; true when it asked for a key.
  bool new_loc(const std::string& M_LOC) {
    session.record.locator = M_LOC;
    const size_t waits = h.be.waits().size();
    h.run("Enter", [&] { geo::new_square_alert(cx); });
    return h.be.waits().size() > waits;
  }
  test::Harness h;
  state::Session session;
  table::WorkAreas db;
  state::Context cx = state::make_context(session, h.con, &db);
};

TEST_F(LocatorChecks, QrbQtfShowsTheBox) {
  EXPECT_TRUE(geo::show_qrb_qtf(cx, "IO91WM"));
  const auto& s = h.now();
  EXPECT_EQ(text(s, 17, 3, 20), "┌──────────────────┐");
  EXPECT_EQ(text(s, 18, 3, 20), "│ QRB······   921  │");
  EXPECT_EQ(text(s, 19, 3, 20), "│                  │");
  EXPECT_EQ(text(s, 20, 3, 20), "│ QTF······  298   │");
  EXPECT_EQ(text(s, 21, 3, 20), "└──────────────────┘");
  EXPECT_EQ(static_cast<unsigned char>(s.row_bytes(18)[8]), 0xFA);
  EXPECT_EQ(attr(s, 18, 5), test::colors(ui::scheme::window).standard);
  EXPECT_EQ(attr(s, 18, 19), test::colors(ui::scheme::window_block).standard);
  EXPECT_EQ(attr(s, 20, 18), test::colors(ui::scheme::window_block).standard);
  EXPECT_EQ(h.con.colors(), test::colors(ui::scheme::menu));

  // The own locator: accepted, 0 and 0.
  EXPECT_TRUE(geo::show_qrb_qtf(cx, "JN58TD"));
  EXPECT_EQ(text(h.now(), 18, 15, 5), "    0");
  EXPECT_EQ(text(h.now(), 20, 16, 3), "  0");
}

TEST_F(LocatorChecks, QrbQtfOfABlankLocatorShowsNothing) {
  const ui::Screen before = h.now();
  EXPECT_TRUE(geo::show_qrb_qtf(cx, "      "));
  EXPECT_EQ(h.now(), before);
}

TEST_F(LocatorChecks, NewLocWithTheOwnSquareFile) {
  squares({"JN58", "IO91", "JO62"});
  table::testing::make_table(db, "CALLS.DAT", {{"CALL", 'C', 10, 0}}, {{"DL1ABC"}, {"G4XYZ"}});
  db.use("CALLS.DAT");
  db.go_to(2);

  EXPECT_FALSE(new_loc("IO91WM"));  // a worked square: nothing
  EXPECT_TRUE(h.be.tones().empty());
  EXPECT_FALSE(new_loc("JN58  "));

  EXPECT_TRUE(new_loc("KP20LE"));
  const std::vector<ui::Tone> beep = {{600, 4}, {0, 1}, {600, 1}};
  EXPECT_EQ(h.be.tones(), beep);
  EXPECT_EQ(text(h.wait(-1), 23, 2, 26), " Would be a new square !! ");
  EXPECT_EQ(text(h.now(), 23, 2, 26), std::string(26, ' '));  // the message line back as it was

  EXPECT_FALSE(new_loc("      "));
  EXPECT_EQ(h.be.tones().size(), 3u);
  // Area 1 is current again, its record where it was; the square file is closed.
  EXPECT_EQ(db.selected(), 1);
  EXPECT_EQ(db.recno(), 2u);
  EXPECT_EQ(db.table(2), nullptr);
}

// The operator's square file may come from FoxPro as well as from dBASE.
TEST_F(LocatorChecks, NewLocWithAFoxProSquareFile) {
  table::testing::spit("DL1ABC.SQR", test::foxpro_square_file({"JN94", "KN12"}));
  EXPECT_FALSE(new_loc("KN12AB"));
  EXPECT_TRUE(new_loc("JN58TD"));
  EXPECT_EQ(table::testing::slurp("DL1ABC.SQR"), test::foxpro_square_file({"JN94", "KN12"}));
}

TEST_F(LocatorChecks, NewLocWithLocatorsInTheOwnSquareFile) {
  squares({"JO62QM", "JN58AA"}, 6);
  EXPECT_FALSE(new_loc("JN58TD"));
  EXPECT_FALSE(new_loc("JO62  "));
  EXPECT_TRUE(new_loc("JN57TD"));
  EXPECT_TRUE(std::filesystem::exists("DL1ABC.IDX"));  // built from the table
}

TEST_F(LocatorChecks, NewLocWithADamagedOwnSquareFileOffersTheRetry) {
  squares({"JN58"}, 2);  // no room for a square
  std::vector<std::string> reports;
  db.on_open_error = [&](const ErrorReport& r) {
    reports.push_back(report_line(r));
    squares({"JN58"});  // mended before the retry
  };
  EXPECT_FALSE(new_loc("JN58TD"));
  EXPECT_EQ(reports, (std::vector<std::string>{"Proc NEW_LOC line 1, open error DL1ABC.SQR (wrong fields)"}));
  EXPECT_EQ(db.selected(), 1);
}

TEST_F(LocatorChecks, NewLocWithoutTheOwnSquareFileDoesNothing) {
  EXPECT_FALSE(new_loc("KP20LE"));
  session.station.call = "      ";
  EXPECT_FALSE(new_loc("KP20LE"));
  // A call that cannot name a file of the data directory has none.
  squares({"JN58"});
  std::filesystem::create_directory("DL1ABC");
  std::filesystem::copy_file("DL1ABC.SQR", "DL1ABC/P.SQR");
  session.station.call = "DL1ABC/P";
  EXPECT_FALSE(new_loc("KP20LE"));
  EXPECT_TRUE(h.be.tones().empty());
  EXPECT_EQ(db.table(2), nullptr);
}

TEST_F(LocatorChecks, NewLocFindsTheFileWhateverTheCase) {
  squares({"JN58"});
  EXPECT_FALSE(new_loc("JN58TD"));  // builds DL1ABC.IDX
  std::filesystem::rename("DL1ABC.SQR", "dl1abc.sqr");
  std::filesystem::rename("DL1ABC.IDX", "dl1abc.idx");
  EXPECT_TRUE(new_loc("KP20LE"));
  EXPECT_FALSE(new_loc("JN58TD"));
}

}  // namespace
}  // namespace veldora
