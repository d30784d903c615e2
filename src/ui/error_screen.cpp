#include "ui/error_screen.h"

namespace veldora::ui {
namespace {

void write_row0(Console& con, const std::string& line) {
  con.clear_eol(0, 0);
  con.say(0, 0, line);
}

// A key read for the error screens themselves: no hot keys, no break.
int raw_key(Console& con) {
  if (con.has_buffered()) return con.wait();
  return con.backend().wait_key(con.screen());
}

}  // namespace

void report_retry(Console& con, const ErrorReport& r) {
  std::string line = report_line(r);
  write_row0(con, line);
  con.say(0, 65, "Retry? (Y/N)");
  for (;;) {
    int k = raw_key(con);
    if (k == 'Y' || k == 'y') {
      con.clear_eol(0, 0);
      return;
    }
    if (k == 'N' || k == 'n') throw ProgramEnd{1, line};
  }
}

void report_and_end(Console& con, const ErrorReport& r) {
  std::string line = report_line(r);
  write_row0(con, line);
  if (r.cls == ErrorClass::fatal) {
    con.say(0, 61, "  Continue? ");
    raw_key(con);
  }
  throw ProgramEnd{1, line};
}

void install_break(Console& con) {
  con.on_break = [](Console& c) {
    int row = c.screen().cursor_row, col = c.screen().cursor_col;
    std::string line = "proc " + c.proc + " line " + std::to_string(c.line) + ", paused...";
    write_row0(c, line);
    c.say(0, 61, "  Continue? ");
    int k = raw_key(c);
    if (k == 'Y' || k == 'y' || k == 'J' || k == 'j' || k == 'T' || k == 't') {
      c.clear_eol(0, 0);
      c.set_cursor(row, col);
      return;
    }
    throw ProgramEnd{1, line};
  };
}

}  // namespace veldora::ui
