/*
 * Runs `adif export` and `adif import`, chosen by the first word. Both check their options before
 * they touch the log and refuse by throwing CommandFailure. Export reads the log under shared
 * locks and sends the text to a replacement file or to standard output; import reads its file
 * whole, locks the log and hands the bytes to the importer, which fills a summary as it goes.
 * Counts and messages go to err, so that standard output carries nothing but the exported text.
 */
#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>

#include "base/command_failure.h"
#include "base/text.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/qso_import_command.h"
#include "cli/screen_options.h"
#include "cli/usage.h"
#include "formats/adif_bands.h"
#include "log/adif/adif_export.h"
#include "log/adif/adif_import.h"
#include "log/adif/adif_values.h"
#include "schema/tables.h"
#include "schema/value_rules.h"
#include "table/file_replacement.h"
#include "table/file_system.h"
#include "table/shared_reads.h"

namespace veldora::cli {

namespace {

// The third field names the environment variable that supplies the value when the option is not on
// the command line.
constexpr Option kExportOptions[] = {{"--dir"},     {"--year"}, {"--band"}, {"--time-on"},
                                     {"--call", true, "VELDORA_CALL"}, {"--locator", true, "VELDORA_LOCATOR"}};
constexpr Option kImportOptions[] = {{"--dir"}, {"--band"}, {"--prop"}, {"--mode-map"}, {"--dry-run", false}};

// The words after "adif export" or "adif import": FILE and the options.
CommandLine words_of(const std::vector<std::string>& args, std::span<const Option> options, Env env) {
  // args[0] is the word export or import and is skipped, so args must not be empty. One operand at
  // most is taken.
  CommandLine line = read_command_line({args.begin() + 1, args.end()}, options, 1, env);
  if (line.error) {
    // A surplus operand gets its own words here, since LineError::text() would call it an unknown
    // option.
    const bool surplus = line.error->kind == LineError::Kind::surplus_operand;
    throw CommandFailure{surplus ? "one file only: " + escaped(line.error->word) : line.error->text()};
  }
  return line;
}

// FILE, or "" when it is not given.
std::string file_of(const CommandLine& line) { return line.operands.empty() ? std::string() : line.operands[0]; }

// "2m" when --band is not given; a value that check_band refuses ends the command with its reason.
std::string band_option(const CommandLine& w) {
  const std::string* b = w.value("--band");
  std::string band = "2m";
  if (b)
    if (std::string why = check_band(*b, band); !why.empty()) throw CommandFailure{why};
  return band;
}

// Printable ASCII for the header comment, which no '<' may enter.
std::string comment_text(const std::string& s) {
  std::string out;
  for (char c : s) out += (c >= ' ' && c < 127 && c != '<' && c != '>') ? c : '?';
  return out;
}

std::string utc_timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  // The result has 15 characters, such as "19920531 120000", well within the buffer.
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d %H%M%S", &tm);
  return buf;
}

// Refuses a directory without a log.
void need_log(const std::string& dir) {
  if (std::string why = logbook::missing_log(dir); !why.empty()) throw CommandFailure{why};
}

int run_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AdifEnv& env) {
  const CommandLine w = words_of(args, kExportOptions, env.env);
  const std::string file = file_of(w);
  adif::ExportOptions opt;
  opt.dir = w.setting("--dir").value;
  opt.band = band_option(w);
  if (const std::string* y = w.value("--year")) {
    int year = 0;
    const auto [end, ec] = std::from_chars(y->data(), y->data() + y->size(), year);
    // The number must use up the whole word: for "1992x" from_chars stops at the x, end is short
    // of the word's end, and the year is refused.
    if (ec != std::errc() || end != y->data() + y->size() || year < schema::kFirstLogYear || year > 9999)
      throw CommandFailure{"--year needs a year such as 1992: " + *y};
    opt.year = year;
  }
  if (const std::string* t = w.value("--time-on")) {
    // Tested first, because std::stoi would throw on text without digits. "2359" passes; "2360"
    // fails on its minutes.
    const bool digits = t->size() == 4 && std::all_of(t->begin(), t->end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(t->substr(0, 2)) > 23 || std::stoi(t->substr(2)) > 59)
      throw CommandFailure{"--time-on needs a time HHMM such as 1200: " + *t};
    opt.time_on = *t;
  }
  // The own station from the option or else the environment; a refusal
  // names the one to correct.
  auto own = [&](const char* option, std::string (*check)(const std::string&)) {
    // An empty value is left unchecked and stays empty. Otherwise the check sees the upper-case
    // form, and problem() puts the option or variable it came from before the reason.
    const Setting& s = w.setting(option);
    const std::string value = upper_ascii(s.value);
    if (!value.empty())
      if (std::string p = s.problem(check(value)); !p.empty()) throw CommandFailure{p};
    return value;
  };
  opt.my_call = own("--call", check_call);
  opt.my_locator = own("--locator", check_locator);
  std::error_code ec;
  // With ec an unresolvable path does not throw; the directory is then shown as it was given. The
  // normal form drops steps such as "/./".
  const auto abs = std::filesystem::absolute(opt.dir.empty() ? "." : opt.dir, ec).lexically_normal();
  opt.dir_shown = comment_text(ec ? opt.dir : abs.string());
  opt.program_version = version_number();
  opt.created = utc_timestamp();

  // Only read, under the tables' shared locks, beside a program that
  // writes the log. A file gets the text as it is made, beside itself
  // (FileReplacement), and is flushed and put in place once the locks are
  // gone; standard output gets it whole, once the log is read.
  need_log(opt.dir);
  const bool to_stdout = file.empty() || file == "-";
  // Lives outside the lambda below, so that it outlasts db and reads and can be committed after
  // both are gone. It is opened at the first piece of text, so an export that fails before that
  // leaves the target file alone.
  std::optional<table::FileReplacement> replacement;
  // Holds the first errno value. Later pieces are then skipped, but the export still runs to its
  // end, as the callback has no way to stop it.
  int write_error = 0;
  const adif::ExportResult r = [&] {
    table::SharedReads reads;
    table::WorkAreas db(reads);
    db.where.routine = "ADIF_EXPORT";
    if (to_stdout) return adif::export_log(db, opt);
    return adif::export_log(db, opt, [&](std::string_view text) {
      if (!replacement) {
        replacement.emplace(table::posix_file_system(), file);
        write_error = replacement->open();
      }
      if (!write_error) write_error = replacement->write(text.data(), text.size());
    });
  }();
  if (to_stdout) {
    out << r.text;
    // Flushed before the test, since a full disk or closed pipe may show only when buffered text
    // is written out.
    out.flush();
    if (!out) throw CommandFailure{"cannot write to standard output"};
  } else {
    // Not committed after a failed write, so that an incomplete text is not put in place of the
    // old file.
    if (!write_error) write_error = replacement->commit();
    if (write_error) throw CommandFailure{"cannot write " + file + ": " + std::strerror(write_error)};
  }
  err << "veldora: adif export: " << r.qsos << " QSOs written to " << (to_stdout ? "standard output" : file);
  if (r.left_out.empty()) {
    err << "\n";
  } else {
    err << "; left out:";
    const char* sep = " ";
    for (const auto& [what, n] : r.left_out) {
      // The key "QSO" counts records dropped entirely; other keys are printed as they stand, each
      // followed by its count.
      err << sep << (what == "QSO" ? "whole QSOs without call or date" : what) << " " << n;
      sep = ", ";
    }
    err << "\n";
  }
  return 0;
}

void print_summary(std::ostream& err, const std::string& file, const std::string& dir, bool dry_run,
                   const adif::ImportSummary& s) {
  for (const formats::adif::Problem& p : s.damaged)
    err << file << " line " << p.line << " (byte " << p.offset << "): " << p.what << "; record skipped\n";
  err << "veldora: adif import of " << file << " into " << (dir.empty() ? "." : dir)
      << (dry_run ? " (dry run: nothing written)" : "") << "\n";
  // Unreadable records are counted apart from s.records, so the two are added for the number read.
  summary_row(err, "records read", s.records + s.unreadable);
  qso_rows(err, s, dry_run);
  summary_row(err, "damaged records", static_cast<long>(s.damaged.size()));
  if (s.locators_left_blank) summary_row(err, "locators the log cannot hold, left blank", s.locators_left_blank);
}

int run_import(const std::vector<std::string>& args, std::ostream& err, const AdifEnv& env) {
  // No environment is passed, so import takes its settings from the command line alone.
  const CommandLine w = words_of(args, kImportOptions, nullptr);
  const std::string file = file_of(w);
  if (file.empty()) throw CommandFailure{"adif import needs the FILE to read"};
  adif::ImportOptions opt;
  opt.dir = w.setting("--dir").value;
  opt.band = band_option(w);
  opt.dry_run = w.has("--dry-run");
  opt.prop = prop_option(w);
  if (const std::string* m = w.value("--mode-map"))
    if (std::string p = adif::parse_mode_map(*m, opt.mode_map); !p.empty()) throw CommandFailure{p};
  // Read before the lock is taken, so that a slow or failing read does not hold up others who need
  // the log.
  const std::string bytes = read_file(file);

  // Declared ahead of db, so that it is destroyed after the work areas.
  table::DirLock lock;
  lock_log(lock, opt.dir);
  if (env.progress) opt.progress = [&err](std::size_t done, std::size_t total) { draw_progress(err, done, total); };
  table::WorkAreas db;
  db.where.routine = "ADIF_IMPORT";
  adif::ImportSummary s;
  try {
    adif::import_adif(db, bytes, opt, s);
  } catch (const Error& e) {
    // The summary is filled by reference and survives the exception. With no record counted the
    // error goes on unchanged; after that the message also tells how far the import got.
    if (s.records == 0) throw;
    if (env.progress) err << "\n";  // below the bar
    throw CommandFailure{failed_part_way(e.report(), s)};
  }
  print_summary(err, file, opt.dir, opt.dry_run, s);
  // Only damaged records give status 1; other counts in the summary do not change it.
  return s.damaged.empty() ? 0 : 1;
}

}  // namespace

int run_adif_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AdifEnv& env) {
  // Without words this is empty, matches neither command and ends in the synopsis with status 2;
  // so words_of is reached only with a first word present.
  const std::string what = args.empty() ? "" : args[0];
  const std::string lead = "veldora: adif " + what + ": ";
  try {
    return run_work(err, lead, [&] {
      if (what == "export") return run_export(args, out, err, env);
      if (what == "import") return run_import(args, err, env);
      err << command_synopsis("adif");
      return 2;
    });
  } catch (const std::bad_alloc&) {
    return fail(err, "out of memory", 2, lead);
  }
}

}  // namespace veldora::cli
