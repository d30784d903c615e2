/*
 * Helpers for commands that import QSOs: they read input, take the lock, check --prop and write
 * progress and summary to the error stream. Refusals are thrown as CommandFailure, so a caller
 * needs no checks of its own but has to run inside something that catches them, such as run_work.
 */
#include "cli/qso_import_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>

#include "base/command_failure.h"
#include "base/text.h"
#include "cli/screen_options.h"
#include "schema/value_rules.h"

namespace veldora::cli {

std::string read_file(const std::string& path) {
  std::error_code ec;
  // Asked first because opening a directory as a stream can succeed on some systems. With ec a
  // missing path does not throw here; the open below reports it.
  if (std::filesystem::is_directory(path, ec)) throw CommandFailure{"cannot read " + path + ": " + std::strerror(EISDIR)};
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw CommandFailure{"cannot read " + path + ": " + std::strerror(errno)};
  // The stream was opened at its end, so the position is the file's size. An empty file gives an
  // empty string, and reading no bytes succeeds.
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw CommandFailure{"cannot read " + path + ": " + std::strerror(errno)};
  return bytes;
}

void lock_log(table::DirLock& lock, const std::string& dir) {
  if (std::string why = logbook::lock_log(lock, dir); !why.empty()) throw CommandFailure{why};
}

std::string prop_option(const CommandLine& line) {
  const std::string* p = line.value("--prop");
  if (!p) return {};
  std::string prop;
  if (std::string why = check_prop(*p, prop); !why.empty()) throw CommandFailure{"--prop " + why};
  return prop;
}

void draw_progress(std::ostream& err, std::size_t done, std::size_t total) {
  const int width = 40;
  // A total of 0 counts as finished, which also avoids dividing by it. Both divisions round down:
  // 1 of 3 gives 33 percent and 13 of the 40 cells.
  const int percent = total ? static_cast<int>(done * 100 / total) : 100;
  const int filled = percent * width / 100;
  err << "\r  [" << std::string(static_cast<std::size_t>(filled), '#')
      << std::string(static_cast<std::size_t>(width - filled), '.') << "] " << std::setw(3) << percent << "%";
  // The bar takes 49 columns, so 52 blanks cover it; the last "\r" lets the next output start at
  // the left edge.
  if (done >= total) err << "\r" << std::string(width + 12, ' ') << "\r";
  err.flush();
}

void summary_row(std::ostream& err, const std::string& label, long n) {
  // setw holds for one item only but left and right persist, so the alignment is set anew for the
  // figure.
  err << "  " << std::left << std::setw(44) << label << std::right << std::setw(8) << n << "\n";
}

void qso_rows(std::ostream& err, const logbook::ImportCounts& c, bool dry_run) {
  summary_row(err, dry_run ? "calls to add" : "calls added", c.calls_added);
  summary_row(err, dry_run ? "further QSOs to add" : "further QSOs added", c.qsos_added);
  summary_row(err, "duplicates", c.duplicates);
  summary_row(err, "skipped", c.skipped_total());
  for (const auto& [reason, n] : c.skipped) summary_row(err, "  " + reason, n);
}

std::string failed_part_way(const ErrorReport& report, const logbook::ImportCounts& c) {
  return failure_line(report) + "; " + std::to_string(c.calls_added) + " calls and " + std::to_string(c.qsos_added) +
         " further QSOs went in before it";
}

}  // namespace veldora::cli
