// The one exception type for failures the operator cannot fix by typing.
//
// Expected conditions (a missing file a routine tests for, a call not in the
// log) are ordinary return values. Everything else becomes an Error that
// carries what the error screen shows on row 0: the class, the routine name
// in capitals, a line number within that routine, the failure text and, for
// some classes, the name or file concerned and the operating system's error
// number.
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
  int os_error = 0;     // errno for open errors
};

// The report line of row 0 for a report (without "Retry? (Y/N)" or "Continue?").
std::string report_line(const ErrorReport& r);

class Error : public std::runtime_error {
 public:
  explicit Error(ErrorReport r);
  const ErrorReport& report() const { return report_; }

 private:
  ErrorReport report_;
};

}  // namespace veldora
