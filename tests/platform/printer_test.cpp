#include "platform/printer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "screen_harness.h"
#include "table/table_fixture.h"
#include "ui/error_screen.h"
#include "ui/frame.h"

namespace veldora {
namespace {

using platform::Printer;
using platform::PrinterTarget;
using table::testing::slurp;
using table::testing::spit;

using PrinterTest = table::testing::TempDir;

std::string line(int margin, const std::string& text) { return "\r\n" + std::string(margin, ' ') + text; }

TEST(PrinterTarget, ReadsTheSetting) {
  struct Case {
    const char* setting;
    PrinterTarget::Kind kind;
    const char* where;
    bool refused;
  } cases[] = {
      {"", PrinterTarget::Kind::file, "PRINTER.TXT", true},
      {"out/report.txt", PrinterTarget::Kind::file, "out/report.txt", false},
      {"|lp -d office", PrinterTarget::Kind::command, "lp -d office", false},
      {"|", PrinterTarget::Kind::command, "", true},
      {"|  ", PrinterTarget::Kind::command, "  ", true},
  };
  for (const auto& c : cases) {
    PrinterTarget t = PrinterTarget::parse(c.setting);
    EXPECT_EQ(t.kind, c.kind) << c.setting;
    EXPECT_EQ(t.where, c.where) << c.setting;
    EXPECT_EQ(!PrinterTarget::problem(c.setting).empty(), c.refused) << c.setting;
  }
}

TEST_F(PrinterTest, AppendsReportsToAFileWithCrLfAndMargin) {
  spit("PRINTER.TXT", "older report");
  Printer p;
  EXPECT_EQ(p.margin(), 15);
  p.print("VHF-DX QSO-LIST");
  p.print("");
  p.print(cp437("DL1ABC   JO31   \xC3\xA4"));  // code page 437 bytes go out as they are
  EXPECT_EQ(slurp("PRINTER.TXT"), "older report");  // nothing before the report is finished
  p.finish();
  // The QSO list and the contest log print 10 from the left, and so does
  // every later report.
  p.set_margin(10);
  p.print("CONTEST LOG");
  p.finish();
  p.finish();  // nothing collected: nothing sent
  EXPECT_EQ(slurp("PRINTER.TXT"), "older report" + line(15, "VHF-DX QSO-LIST") + line(15, "") +
                                      line(15, "DL1ABC   JO31   \x84") + line(10, "CONTEST LOG"));
}

TEST_F(PrinterTest, PipesEachReportToACommand) {
  Printer p(PrinterTarget::parse("|cat >> piped.txt; echo noise; echo more noise >&2"));
  p.print("FIRST");
  p.finish();
  p.print("SECOND");
  p.print("THIRD");
  p.finish();
  EXPECT_EQ(slurp("piped.txt"), line(15, "FIRST") + line(15, "SECOND") + line(15, "THIRD"));

  // A command that ends well without reading has taken the report; the
  // program is not killed by the closed pipe.
  Printer deaf(PrinterTarget::parse("|true"));
  for (int i = 0; i < 20000; ++i) deaf.print("a line of a long report");
  EXPECT_NO_THROW(deaf.finish());
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// The program runs wherever it was started: relative printer files and
// the commands' own files lie in the data directory, absolute ones where
// they say, and an error names the target as the operator set it.
TEST_F(PrinterTest, RelativeTargetsAndCommandsWorkInTheDataDirectory) {
  std::filesystem::create_directory("data");
  const std::string data = std::filesystem::canonical("data").string();
  Printer file(PrinterTarget::parse(""), data);
  file.print("TO THE DATA DIRECTORY");
  file.finish();
  EXPECT_EQ(slurp("data/PRINTER.TXT"), line(15, "TO THE DATA DIRECTORY"));
  EXPECT_FALSE(std::filesystem::exists("PRINTER.TXT"));

  Printer absolute(PrinterTarget::parse(std::filesystem::absolute("here.txt").string()), data);
  absolute.print("WHERE IT SAYS");
  absolute.finish();
  EXPECT_EQ(slurp("here.txt"), line(15, "WHERE IT SAYS"));

  Printer command(PrinterTarget::parse("|cat > \"$(basename \"$PWD\").txt\"; echo $0 > shell.txt"), data);
  command.print("PIPED");
  command.finish();
  EXPECT_EQ(slurp("data/data.txt"), line(15, "PIPED"));
  EXPECT_EQ(slurp("data/shell.txt"), "/bin/sh\n");  // run as /bin/sh -c runs it

  Printer missing(PrinterTarget::parse("no/such/dir/PRINTER.TXT"), data);
  missing.print("X");
  try {
    missing.finish();
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.report().name, "no/such/dir/PRINTER.TXT");
  }
}

TEST_F(PrinterTest, FailureIsThePrinterErrorWithoutAHook) {
  struct Case {
    const char* setting;
  } cases[] = {{"no/such/dir/PRINTER.TXT"}, {"."}, {"|exit 3"}, {"|kill -9 $$"}, {"|/no/such/lp"}};
  for (const auto& c : cases) {
    Printer p(PrinterTarget::parse(c.setting));
    p.own_where.routine = "DRUCK_LIST";
    p.own_where.line = 7;
    p.print("X");
    try {
      p.finish();
      ADD_FAILURE() << c.setting << " printed";
    } catch (const Error& e) {
      EXPECT_EQ(e.report().cls, ErrorClass::printer) << c.setting;
      EXPECT_EQ(report_line(e.report()), "Proc DRUCK_LIST line 7, printer not ready") << c.setting;
      // Standard error is told what went wrong with the target.
      EXPECT_FALSE(e.report().detail.empty()) << c.setting;
      EXPECT_EQ(std::string(e.what()), report_line(e.report()) + ": " + e.report().detail);
      EXPECT_NE(e.report().os_error, 0) << c.setting;
    }
    EXPECT_EQ(p.pending(), "") << c.setting;
  }
}

// A process that has ended: gone, or a zombie waiting for its parent.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t close = text.rfind(')');
  return text.empty() || (close != std::string::npos && text.substr(close + 2, 1) == "Z");
}

// A printer that takes no report within the time limit is the printer
// error, and what the command started is stopped; the program goes on.
TEST_F(PrinterTest, ATargetThatHangsIsThePrinterErrorAfterTheTimeLimit) {
  ASSERT_EQ(::mkfifo("nobody_reads", 0644), 0);
  const std::string long_report(200000, 'x');  // more than a pipe holds
  struct Case {
    const char* setting;
    std::string report;
    const char* detail;
  } cases[] = {
      {"|sleep 30 & echo $! > sleep.pid; wait", "X", "did not finish within 300 ms"},
      {"|exec sleep 30", long_report, "did not finish within 300 ms"},
      {"nobody_reads", "X", "No such device or address"},
  };
  for (const auto& c : cases) {
    Printer p(PrinterTarget::parse(c.setting));
    p.time_limit = std::chrono::milliseconds(300);
    p.print(c.report);
    try {
      p.finish();
      ADD_FAILURE() << c.setting << " printed";
    } catch (const Error& e) {
      EXPECT_EQ(e.report().cls, ErrorClass::printer) << c.setting;
      EXPECT_NE(e.report().text.find(c.detail), std::string::npos) << e.report().text;
    }
  }
  const pid_t sleeper = std::stoi(slurp("sleep.pid"));
  for (int i = 0; i < 200 && !ended(sleeper); ++i) ::usleep(10000);
  EXPECT_TRUE(ended(sleeper)) << "the command's own child still runs";
  EXPECT_EQ(Printer().time_limit, std::chrono::seconds(60));
}

TEST_F(PrinterTest, FailingCommandOffersRetryAndSendsTheWholeReportAgain) {
  test::Harness h;
  ui::paint_main_frame(h.con);
  Printer p(PrinterTarget::parse("|test -e paper && cat > out.txt"));
  p.where = &h.con.where;
  int reports = 0;
  p.on_error = [&](const ErrorReport& r) {
    ++reports;
    ui::report_retry(h.con, r);
    spit("paper", "");  // the operator mends the printer before answering Y the last time
  };
  ASSERT_TRUE(h.run("\"x\" \"y\"", [&] {
    ui::Proc proc(h.con, "DRUCK", 4);
    p.print("LINE 1");
    p.print("LINE 2");
    p.finish();
  }));
  EXPECT_EQ(reports, 1);
  const ui::Screen& asked = h.wait(0);
  EXPECT_EQ(test::text(asked, 0, 0, 36), "Proc DRUCK line 4, printer not ready");
  EXPECT_EQ(test::text(asked, 0, 65, 12), "Retry? (Y/N)");
  EXPECT_EQ(test::text(h.now(), 0, 0, 80), std::string(80, ' '));
  EXPECT_EQ(slurp("out.txt"), line(15, "LINE 1") + line(15, "LINE 2"));

  // N ends the program; the report is not sent.
  std::filesystem::remove("paper");
  std::filesystem::remove("out.txt");
  test::Harness no;
  p.on_error = [&](const ErrorReport& r) { ui::report_retry(no.con, r); };
  p.print("LINE 3");
  EXPECT_THROW(no.run("\"n\"", [&] { p.finish(); }), ui::ProgramEnd);
  EXPECT_FALSE(std::filesystem::exists("out.txt"));
}

}  // namespace
}  // namespace veldora
