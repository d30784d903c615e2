#include "app/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "app/main_program.h"
#include "callbook/callbook_menu.h"
#include "geo/own_locator.h"
#include "log/log_menu.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "schema/data_dir.h"
#include "stats/stat_menu.h"
#include "table/work_areas.h"
#include "ui/error_screen.h"

namespace veldora::app {
namespace {

int fail(const std::string& line) {
  std::cerr << "veldora: " << line << "\n";
  return 2;
}

Subsystems subsystems() {
  Subsystems s;
  s.own_locator = [](Context& cx) { geo::own_locator_question(cx.con, cx.G.MYLOC); };
  s.VHF_PROC = [](Context& cx) { logbook::VHF_PROC(cx); };
  s.STAT = [](Context& cx) { stats::STAT(cx); };
  s.CB = [](Context& cx) { callbook::CB(cx); };
  return s;
}

}  // namespace

int run_screen_program(const StartOptions& o) {
  if (!o.dir.empty() && ::chdir(o.dir.c_str()) != 0)
    return fail("cannot use data directory " + o.dir + ": " + std::strerror(errno));
  if (!platform::stdio_is_terminal()) return fail("needs a terminal: standard input and output must be a terminal");
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, ".", o.dir); !problem.empty()) return fail(problem);

  auto term = platform::Terminal::open_or_report("veldora");
  if (!term) return 2;
  ui::Console con(*term);
  ui::install_break(con);
  Globals G;
  G.MYCALL = o.call.empty() ? "      " : o.call;
  G.MYLOC = o.locator.empty() ? "      " : o.locator;
  table::WorkAreas db;
  callbook::rest_callbook(db);
  // Reports name the routine the console is in.
  db.site = table::Site{&con.proc, &con.line};
  db.on_open_error = [&con](const ErrorReport& r) { ui::report_retry(con, r); };
  platform::Printer printer(platform::PrinterTarget::parse(o.printer));
  printer.proc_at = &con.proc;
  printer.line_at = &con.line;
  printer.on_error = [&con](const ErrorReport& r) { ui::report_retry(con, r); };
  Context cx{G, con, &db, &printer};

  int status = 0;
  std::string message;
  Subsystems subs = subsystems();
  try {
    try {
      start_up(cx, subs);
      main_menu(cx, subs);
      con.flush();
    } catch (const Error& e) {
      ui::report_and_end(con, e.report());
    } catch (const std::bad_alloc&) {
      ui::report_and_end(con, {ErrorClass::fatal, con.proc, con.line, "out of memory", "", 0, {}, {}});
    } catch (const std::exception& e) {
      // A failure of the program itself: reported like an error of its own.
      ui::report_and_end(con, {ErrorClass::other, con.proc, con.line, e.what(), "", 0, {}, {}});
    }
  } catch (const ui::ProgramEnd& end) {
    status = end.status;
    message = end.message;
    con.flush();
  }
  try {
    db.close_all();
  } catch (const Error& e) {
    if (message.empty()) message = e.what();
    if (status == 0) status = 1;
  }
  term->close();
  if (!message.empty()) std::cerr << message << "\n";
  return status;
}

}  // namespace veldora::app
