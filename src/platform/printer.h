// The printer that the reports print on: a file or a command.
//
// The target is the operator's setting: a file path, appended to (a
// relative one, as the default PRINTER.TXT, lies in the data directory),
// or "|command", run with /bin/sh -c in the data directory for each report
// with the report on its standard input (its own output is thrown away, so
// that it cannot scribble over the screen).
//
// A report collects its lines in memory and reaches the target as a whole
// when it is finished. Every line goes out as CR LF, as many blanks as the
// left margin holds at that moment, and the text (code page 437 bytes), so
// that reports appended one after another read like the printer's paper.
// Collecting first makes a retry simple and exact: the whole report is sent
// again, and a file that took only part of it is cut back to its old length
// before the report is reported as not printed.
//
// A target that cannot be opened or written, or a command that cannot be
// started or ends with a status other than 0, is the printer error. So is a
// report that has not reached its target within the time limit (a command
// that does not read or does not end, a pipe nobody reads): the command
// and every process it started are then killed. It goes
// to `on_error` when set: when the hook returns, the report is sent again;
// the hook ends the loop by throwing. Without a hook the report is thrown
// as Error. A report never finished is dropped.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/where.h"

namespace veldora::platform {

struct PrinterTarget {
  enum class Kind { file, command };
  Kind kind = Kind::file;
  std::string where = "PRINTER.TXT";  // the path, or the command line without "|"

  // "" gives the default file; "|cmd" a command; anything else a path.
  static PrinterTarget parse(std::string_view setting);
  // Why a setting cannot be a target, or "" when it can.
  static std::string problem(std::string_view setting);
};

class Printer {
 public:
  static constexpr int standard_margin = 15;
  static constexpr std::chrono::milliseconds standard_time_limit{60000};

  // `data_dir`: the directory a relative path and a command start from.
  explicit Printer(PrinterTarget target = {}, std::string data_dir = ".");
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  const PrinterTarget& target() const { return target_; }

  // The blanks after every CR LF; kept until set again.
  int margin() const { return margin_; }
  void set_margin(int blanks) { margin_ = blanks < 0 ? 0 : blanks; }

  // The routine and line a printer error names: those of `own_where`, or
  // of the where object the program points this at (its console's).
  Where own_where;
  const Where* where = &own_where;
  std::function<void(const ErrorReport&)> on_error;
  // How long sending one report may take.
  std::chrono::milliseconds time_limit = standard_time_limit;

  // Adds a line to the report being collected.
  void print(std::string_view text);
  // Sends the collected report to the target, retrying through on_error,
  // and starts a new one. Nothing collected: nothing is sent.
  void finish();
  // Drops the collected report.
  void discard() { pending_.clear(); }
  const std::string& pending() const { return pending_; }

 private:
  PrinterTarget target_;
  std::string data_dir_;
  int margin_ = standard_margin;
  std::string pending_;

  // 0, or what went wrong: an errno value, or the command's exit status.
  int send_to_file(std::string& detail, std::chrono::steady_clock::time_point deadline) const;
  int send_to_command(std::string& detail, std::chrono::steady_clock::time_point deadline) const;
};

}  // namespace veldora::platform
