#include "ui/error_screen.h"

namespace veldora::ui {
namespace {

// Row 0 holds as much of the line as fits before `width`; standard error
// gets all of it when the program ends.
void write_row0(Console& con, const std::string& line, int width = kCols) {
  con.clear_eol(0, 0);
  con.say(0, 0, line.substr(0, static_cast<size_t>(width)));
}

// A key read for the error screens themselves: no hot keys, no break.
int raw_key(Console& con) {
  if (con.has_buffered()) return con.wait();
  return con.backend().wait_key(con.screen());
}

}  // namespace

void report_retry(Console& con, const ErrorReport& r) {
  write_row0(con, report_line(r), 64);
  con.say(0, 65, "Retry? (Y/N)");
  for (;;) {
    int k = raw_key(con);
    if (k == 'Y' || k == 'y') {
      con.clear_eol(0, 0);
      return;
    }
    if (k == 'N' || k == 'n') throw ProgramEnd{1, report_full(r)};
  }
}

void report_and_end(Console& con, const ErrorReport& r) {
  const bool fatal = r.cls == ErrorClass::fatal;
  write_row0(con, report_line(r), fatal ? 61 : kCols);
  if (fatal) {
    con.say(0, 61, "  Continue? ");
    raw_key(con);
  }
  throw ProgramEnd{1, report_full(r)};
}

void install_break(Console& con) {
  con.on_break = [](Console& c) {
    int row = c.screen().cursor_row, col = c.screen().cursor_col;
    std::string line = "proc " + c.where.routine + " line " + std::to_string(c.where.line) + ", paused...";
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
