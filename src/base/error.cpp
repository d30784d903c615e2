#include "base/error.h"

namespace veldora {

std::string report_line(const ErrorReport& r) {
  std::string s = (r.cls == ErrorClass::fatal ? "proc " : "Proc ") + r.routine + " line " +
                  std::to_string(r.line) + ", ";
  switch (r.cls) {
    case ErrorClass::undefined:
      s += r.text + " " + r.name;
      break;
    case ErrorClass::open:
      s += r.text + " " + r.name + " (" + std::to_string(r.os_error) + ")";
      break;
    case ErrorClass::printer:
      s += "printer not ready";
      break;
    default:
      s += r.text;
  }
  return s;
}

Error::Error(ErrorReport r) : std::runtime_error(report_line(r)), report_(std::move(r)) {}

}  // namespace veldora
