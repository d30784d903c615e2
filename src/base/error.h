// The one exception type for failures the operator cannot fix by typing.
//
// Expected conditions (a missing file a routine tests for, a call not in the
// log) are ordinary return values. Everything else becomes an Error that
// carries what the error screen shows on row 0: the class, the routine name
// in capitals, a line number within that routine, the failure text and, for
// some classes, the name or file concerned and the operating system's error
// number. A file that the system opened but that is no table the program
// can use has no error number: a short reason ("damaged") takes its place
// on row 0, and the detail says exactly what is wrong for standard error,
// where the program repeats the report after the screen is gone.
#pragma once

#include <stdexcept>
#include <string>

namespace veldora {

enum class ErrorClass {
  expression,  // type mismatch, zero divide, subscript range, expression error
  undefined,   // undefined identifier, not an array, missing EXTERNAL
  other,       // RUN error and the like
  open,        // a table or index file cannot be opened (offers a retry)
  data,        // database required, index file corrupted ...
  printer,     // printer not ready (offers a retry)
  fatal,       // out of memory, multiple errors
};

struct ErrorReport {
  ErrorClass cls = ErrorClass::other;
  std::string routine;  // in capitals, e.g. "EINGABE"
  int line = 0;
  std::string text;     // "open error", "zero divide" ...
  std::string name;     // file or identifier concerned, may be empty
  int os_error = 0;     // errno for open and write errors
  std::string reason;   // in place of the error number when there is none: "damaged"
  std::string detail;   // what exactly is wrong, for standard error; may be empty
};

// The report line of row 0 for a report (without "Retry? (Y/N)" or
// "Continue?"): an open error ends with the error number or the reason in
// brackets, a write error with the file and the system's reason.
std::string report_line(const ErrorReport& r);
// The report line with the detail after it: what standard error gets.
std::string report_full(const ErrorReport& r);
// Why, in words: the system's reason for the error number, else the
// reason, else the text ("Permission denied", "damaged").
std::string reason_of(const ErrorReport& r);
// The one line a command without a screen ends with: the file and the
// reason, "cannot read NAME: reason (detail)", "cannot write NAME: reason
// (step)", or "NAME has the wrong fields: ..." for a table of other fields.
std::string failure_line(const ErrorReport& r);

// The reason of an open error for a table whose fields are not the ones
// the program needs of it.
inline constexpr const char* kWrongFields = "wrong fields";

class Error : public std::runtime_error {
 public:
  explicit Error(ErrorReport r);
  const ErrorReport& report() const { return report_; }

 private:
  ErrorReport report_;
};

}  // namespace veldora
