/*
 * Builds the one-line texts of a failure from an ErrorReport. report_line is the base and
 * report_full adds the detail; Error hands that longer text to std::runtime_error, so what()
 * returns it. failure_line words the same report for a command and takes the cause from reason_of.
 */
#include "base/error.h"

#include <cstring>

namespace veldora {

std::string report_line(const ErrorReport& r) {
  std::string s = (r.cls == ErrorClass::fatal ? "proc " : "Proc ") + r.routine + " line " +
                  std::to_string(r.line) + ", ";
  switch (r.cls) {
    case ErrorClass::undefined:
      s += r.text + " " + r.name;
      break;
    case ErrorClass::open:
      s += r.text + " " + r.name + " (" + (r.reason.empty() ? std::to_string(r.os_error) : r.reason) + ")";
      break;
    case ErrorClass::printer:
      s += "printer not ready";
      break;
    case ErrorClass::data:
      // The file concerned and the system's reason: a write that failed says
      // which file and why ("write error WAE.IDX: Is a directory").
      s += r.text;
      if (!r.name.empty()) s += " " + r.name;
      if (r.os_error) s += std::string(": ") + std::strerror(r.os_error);
      break;
    default:
      s += r.text;
  }
  return s;
}

std::string report_full(const ErrorReport& r) {
  std::string s = report_line(r);
  if (!r.detail.empty()) s += ": " + r.detail;
  return s;
}

std::string reason_of(const ErrorReport& r) {
  // The error number outranks the reason, and the text is the last resort.
  if (r.os_error) return std::strerror(r.os_error);
  return r.reason.empty() ? r.text : r.reason;
}

std::string failure_line(const ErrorReport& r) {
  if (r.reason == kWrongFields && !r.name.empty()) return r.name + " " + r.detail;
  std::string why = reason_of(r);
  if (!r.detail.empty()) why += " (" + r.detail + ")";
  if (r.name.empty()) return why;
  if (r.cls == ErrorClass::open || r.text == "read error") return "cannot read " + r.name + ": " + why;
  if (r.text == "write error") return "cannot write " + r.name + ": " + why;
  // Without an error number, reason or detail, why is the text itself; the comparison keeps it
  // from being printed twice.
  return r.text + " " + r.name + (why == r.text ? "" : ": " + why);
}

Error::Error(ErrorReport r) : std::runtime_error(report_full(r)), report_(std::move(r)) {}

}  // namespace veldora
