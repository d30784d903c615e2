// The error screens: every unexpected failure is reported on row 0.
//
// Open errors and printer errors ask "Retry? (Y/N)": Y blanks row 0 and
// the caller repeats the failed operation, N ends the program. Other
// classes end the program at once; fatal errors first ask "  Continue? ".
// Alt-C in any key wait pauses with the same question. Ending throws
// ProgramEnd, which unwinds to the main program: it closes every table,
// restores the terminal and prints the report on stderr. Row 0 shows what
// fits of the report line (before "Retry? (Y/N)" at column 65); stderr
// gets the whole line and the detail of what was wrong.
#pragma once

#include <string>

#include "base/error.h"
#include "ui/console.h"

namespace veldora::ui {

struct ProgramEnd {
  int status = 1;
  std::string message;  // the whole report, for stderr after the terminal is restored
};

// Shows the report with "Retry? (Y/N)"; returns when Y was pressed.
void report_retry(Console& con, const ErrorReport& r);
// Shows the report (a fatal one with "  Continue? " and one key) and ends.
[[noreturn]] void report_and_end(Console& con, const ErrorReport& r);
// Makes Alt-C pause every key wait of this console.
void install_break(Console& con);

}  // namespace veldora::ui
