// Whole screens against their golden files (tests/golden/*.txt): the main
// menu, the log menu with its panel, the condition menu of the selection,
// the locator calculator with a result and an open error on row 0. The
// README's screen picture is the main menu's golden screen.
#include <gtest/gtest.h>

#include "app/main_program.h"
#include "golden.h"
#include "log/log_fixture.h"
#include "log/log_menu.h"
#include "log/selection_state.h"
#include "ui/error_screen.h"
#include "ui/frame.h"

namespace veldora {
namespace {

TEST(GoldenScreen, MainMenu) {
  test::Harness h;
  state::Session session;
  state::Context cx = state::make_context(session, h.con);
  app::Subsystems subs;
  h.run("", [&] {
    app::start_up(cx, subs);
    app::main_menu(cx, subs);
  });
  test::expect_golden(h.wait(0), "main_menu");
}

// The README shows the program's own screen: its picture is the main menu's golden text.
TEST(GoldenScreen, TheReadmePictureIsTheMainMenu) {
  const std::string readme = test::read_file(VELDORA_README);
  const std::size_t start = readme.find("```\n");
  ASSERT_NE(start, std::string::npos) << "README.md has no screen picture";
  const std::size_t end = readme.find("```\n", start + 4);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(readme.substr(start + 4, end - start - 4), test::golden_text("main_menu"))
      << "copy the first 25 lines of tests/golden/main_menu.txt into README.md";
}

class GoldenLog : public logbook::testing::LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    write_log(logbook::testing::kSixCalls);
    // A selection in force, so that the panel shows all three lines filled.
    session.log_selection.sort = "DATE";
    session.log_selection.condition = static_cast<int>(logbook::Condition::WAE);
    session.log_selection.condition_text = "DL ";
    session.log_selection.test = logbook::condition_text(logbook::Condition::WAE, "DL", {});
  }
  const ui::Screen& log_menu(const char* keys) {
    h.run(keys, [&] {
      ui::paint_main_frame(h.con);
      logbook::log_menu(cx);
    });
    return h.wait(-1);
  }
};

TEST_F(GoldenLog, LogMenuWithItsPanel) { test::expect_golden(log_menu("Right Right Right Enter"), "log_menu"); }

TEST_F(GoldenLog, ConditionMenu) { test::expect_golden(log_menu("Right Enter End Enter Down"), "selection_condition_menu"); }

TEST_F(GoldenLog, LocatorCalculatorWithAResult) {
  test::expect_golden(log_menu("End Left Enter \"io91wm\""), "locator_calculator");
}

TEST_F(GoldenLog, OpenErrorOfADamagedTable) {
  ASSERT_TRUE(logbook::open_log_tables(cx));
  std::string calls = table::testing::slurp("CALLS.DAT");
  calls[4] = calls[5] = calls[6] = calls[7] = '\xFF';  // a record count far beyond the file
  table::testing::spit("CALLS.DAT", calls);
  db.on_open_error = [&](const ErrorReport& r) { ui::report_retry(h.con, r); };
  test::expect_golden(log_menu(""), "open_error");
}

}  // namespace
}  // namespace veldora
