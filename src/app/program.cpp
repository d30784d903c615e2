#include "app/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "app/adif_command.h"
#include "app/command_help.h"
#include "app/demo_data.h"
#include "app/first_run.h"
#include "app/main_program.h"
#include "app/options.h"
#include "app/squares_command.h"
#include "callbook/callbook_menu.h"
#include "callbook/import_command.h"
#include "geo/own_locator.h"
#include "log/log_menu.h"
#include "log/prefix/prefixes_command.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "schema/data_dir.h"
#include "stats/stat_menu.h"
#include "stats/statistics_state.h"
#include "stats/stats_command.h"
#include "table/work_areas.h"
#include "ui/error_screen.h"

namespace veldora::app {
namespace {

std::optional<std::string> getenv_opt(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

int fail(const std::string& line) {
  std::cerr << "veldora: " << line << "\n";
  return 2;
}

Subsystems subsystems() {
  Subsystems s;
  s.own_locator = [](Context& cx) { geo::own_locator_question(cx.con, cx.station.locator); };
  s.VHF_PROC = [](Context& cx) { logbook::VHF_PROC(cx); };
  s.STAT = [](Context& cx) { stats::statistics_menu(cx); };
  s.CB = [](Context& cx) { callbook::CB(cx); };
  return s;
}

// The commands that work on a data directory without the screen.
std::optional<int> run_command(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  if (auto help = command_help(args, usage_text())) {
    std::cout << *help;
    return 0;
  }
  const std::string& cmd = args[0];
  if (cmd == "prefixes") {
    if (args.size() < 2 || args.size() > 3) return fail("usage: veldora prefixes CTY.DAT [DIR]");
    return prefix::run_prefixes_command(args[1], args.size() == 3 ? args[2] : ".");
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (cmd == "callbook") return callbook::run_callbook_command(rest, std::cout, std::cerr, ::isatty(2) == 1);
  if (cmd == "init") return run_init_command(rest, std::cout, std::cerr);
  if (cmd == "demo") return run_demo_command(rest, std::cout, std::cerr);
  if (cmd == "squares") return run_squares_command(rest, getenv_opt, std::cout, std::cerr);
  if (cmd == "adif") return run_adif_command(rest, std::cout, std::cerr, {getenv_opt, ::isatty(STDERR_FILENO) == 1});
  if (cmd == "stats") return stats::run_stats_command(rest, std::cout, std::cerr, getenv_opt);
  if (cmd == "map") return stats::run_map_command(rest, std::cout, std::cerr, getenv_opt);
  return std::nullopt;
}

int run_program(const std::vector<std::string>& args) {
  if (auto status = run_command(args)) return *status;
  ParseResult parsed = parse_options(args, getenv_opt);
  if (!parsed.error.empty()) return fail(parsed.error + " (see --help)");
  const Options& o = parsed.options;
  if (o.help) {
    std::cout << usage_text();
    return 0;
  }
  if (o.version) {
    std::cout << version_text();
    return 0;
  }
  if (!o.dir.empty() && ::chdir(o.dir.c_str()) != 0)
    return fail("cannot use data directory " + o.dir + ": " + std::strerror(errno));
  if (!platform::stdio_is_terminal()) return fail("needs a terminal: standard input and output must be a terminal");
  table::DirLock lock;
  if (std::string problem = schema::lock_data_dir(lock, ".", o.dir); !problem.empty()) return fail(problem);

  auto term = platform::Terminal::open_or_report("veldora");
  if (!term) return 2;
  ui::Console con(*term);
  ui::install_break(con);
  state::Session session;
  session.station.call = o.call.empty() ? "      " : o.call;
  session.station.locator = o.locator.empty() ? "      " : o.locator;
  table::WorkAreas db;
  callbook::rest_callbook(db);
  db.on_open_error = [&con](const ErrorReport& r) { ui::report_retry(con, r); };
  platform::Printer printer(platform::PrinterTarget::parse(o.printer));
  printer.on_error = [&con](const ErrorReport& r) { ui::report_retry(con, r); };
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

}  // namespace

int run(const std::vector<std::string>& args) {
  // Whatever a command or the program throws past its own handling ends it
  // with one line, never with an abort.
  try {
    return run_program(args);
  } catch (const Error& e) {
    std::cerr << "veldora: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    std::cerr << "veldora: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "veldora: unexpected failure: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "veldora: unexpected failure\n";
  }
  return 1;
}

}  // namespace veldora::app
