#include "app/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "app/main_program.h"
#include "app/wsjtx_link.h"
#include "callbook/callbook_menu.h"
#include "geo/own_locator.h"
#include "log/log_menu.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "schema/data_dir.h"
#include "schema/data_dir_file_system.h"
#include "stats/stat_menu.h"
#include "stats/statistics_state.h"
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
  s.own_locator = [](Context& cx) { geo::own_locator_question(cx.con, cx.station.locator); };
  s.log_menu = [](Context& cx) { logbook::log_menu(cx); };
  s.statistics_menu = [](Context& cx) { stats::statistics_menu(cx); };
  s.callbook_menu = [](Context& cx) { callbook::callbook_menu(cx); };
  return s;
}

}  // namespace

int run_screen_program(const StartOptions& o) {
  // The tables, work files and printer file lie in the data directory
  // given, the current directory when none is.
  std::string dir = ".";
  if (!o.dir.empty())
    if (int err = schema::whole_data_dir(o.dir, dir))
      return fail("cannot use data directory " + o.dir + ": " + std::strerror(err));
  if (!platform::stdio_is_terminal()) return fail("needs a terminal: standard input and output must be a terminal");
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, dir, o.dir); !problem.empty()) return fail(problem);
  std::unique_ptr<platform::UdpSocket> socket;
  if (o.wsjtx) {
    std::string why;
    if (!(socket = platform::UdpSocket::open(*o.wsjtx, why))) return fail(why);
  }

  auto term = platform::Terminal::open_or_report("veldora");
  if (!term) return 2;
  ui::Console con(*term);
  ui::install_break(con);
  state::Session session;
  session.station.call = o.call.empty() ? "      " : o.call;
  session.station.locator = o.locator.empty() ? "      " : o.locator;
  schema::DataDirFileSystem files(table::posix_file_system(), dir);
  table::WorkAreas db(dir == "." ? table::posix_file_system() : files);
  callbook::rest_callbook(db);
  db.on_open_error = [&con](const ErrorReport& r) { ui::report_retry(con, r); };
  platform::Printer printer(platform::PrinterTarget::parse(o.printer), dir);
  printer.on_error = [&con](const ErrorReport& r) { ui::report_retry(con, r); };
  // What WSJT-X announces, and what `veldora listen` left in the inbox,
  // goes into the log between the operator's keys.
  WsjtxLink wsjtx(db, std::move(socket), o.band, o.prop);
  con.set_idle(wsjtx.idle_work());
  stats::StatisticsState statistics;
  // Reports of the tables and the printer name the routine the console is in.
  Context cx = state::make_context(session, con, &db, &printer, &statistics);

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
      ui::report_and_end(con, {ErrorClass::fatal, con.where.routine, con.where.line, "out of memory", "", 0, {}, {}});
    } catch (const std::exception& e) {
      // A failure of the program itself: reported like an error of its own.
      ui::report_and_end(con, {ErrorClass::other, con.where.routine, con.where.line, e.what(), "", 0, {}, {}});
    }
  } catch (const ui::ProgramEnd& end) {
    status = end.status;
    message = end.message;
    con.flush();
  }
  con.set_idle({});  // the link goes before the console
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
