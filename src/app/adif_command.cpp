/*
 * Turns the words after "adif" into checked options, runs the export or import under the directory
 * lock, and reports the outcome on err. Control passes from run_adif_command to run_export or
 * run_import, which share split, band_option and lock_log. The helpers refuse by throwing Failure,
 * which the dispatcher turns into one line and status 2. Options are checked before the lock is
 * taken, and the lock is taken before the log is touched.
 */
#include "app/adif_command.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <new>
#include <sstream>

#include "app/options.h"
#include "base/text.h"
#include "log/adif/adif_export.h"
#include "log/adif/adif_import.h"
#include "formats/adif_bands.h"
#include "log/adif/adif_values.h"
#include "schema/data_dir.h"
#include "schema/tables.h"
#include "table/field.h"
#include "table/file_replacement.h"
#include "table/file_system.h"

namespace veldora::app {

namespace {

// Kept by hand beside the option lists given to split: an option named here but not there is
// refused as unknown.
constexpr const char* kUsage =
    "usage: veldora adif export [FILE] [--dir DIR] [--year Y] [--band 2M] [--time-on HHMM]\n"
    "                           [--call CALL] [--locator LOC]\n"
    "       veldora adif import FILE [--dir DIR] [--band 2M] [--prop XX] [--mode-map FROM=TO,...]\n"
    "                           [--dry-run]\n";

// Carries the text that follows "veldora: adif export: " or its import twin. It has no base class,
// so only a handler for Failure itself catches it.
struct Failure {
  std::string line;
};

// The words of the command line: FILE and the options with their values.
struct Words {
  std::string file;
  std::vector<std::pair<std::string, std::string>> options;  // name, value ("" for a flag)
  // The first match wins: "--year 1992 --year 1993" gives 1992. nullptr means not given, which
  // differs from the "" of a flag, and the pointer lives only as long as these Words.
  const std::string* get(const std::string& name) const {
    for (const auto& [n, v] : options)
      if (n == name) return &v;
    return nullptr;
  }
};

// Accepts both "--year 1992" and "--year=1992". Counting starts at 1 because args[0] is the word
// "export" or "import".
Words split(const std::vector<std::string>& args, const std::vector<std::string>& with_value,
            const std::vector<std::string>& flags) {
  Words w;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    auto among = [&a](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), a) != v.end(); };
    // Only the first '=' separates, so "--mode-map=A=B" gives the value "A=B".
    if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      const std::string value = a.substr(eq + 1);
      // among() holds a by reference, so from here on it looks up the bare option name.
      a.resize(eq);
      if (among(flags)) throw Failure{"option " + a + " takes no value"};
      if (!among(with_value)) throw Failure{"unknown option: " + escaped(a)};
      w.options.emplace_back(a, value);
    } else if (among(with_value)) {
      if (i + 1 >= args.size()) throw Failure{"option " + a + " needs a value"};
      // The next word is taken as the value whatever it looks like, even with a leading '-', and
      // ++i keeps it from being read again as an option.
      w.options.emplace_back(a, args[++i]);
    } else if (among(flags)) {
      w.options.emplace_back(a, "");
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here, as the size must exceed 1. It becomes the file name, which
      // run_export takes as standard output.
      throw Failure{"unknown option: " + escaped(a)};
    } else if (!w.file.empty()) {
      throw Failure{"one file only: " + escaped(a)};
    } else {
      w.file = a;
    }
  }
  return w;
}

std::string band_option(const Words& w) {
  const std::string* b = w.get("--band");
  if (!b) return "2m";
  // Passes on the spelling that band_named returns, not the one typed.
  if (auto name = formats::adif::band_named(*b)) return std::string(*name);
  throw Failure{"not an ADIF band: " + *b + " (2m, 70cm, 6m ...)"};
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
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d %H%M%S", &tm);
  return buf;
}

// Holds the data directory's lock, after checking that it holds a log.
void lock_log(table::DirLock& lock, const std::string& dir) {
  const std::string shown = dir.empty() ? "." : dir;
  for (const std::string& f : {schema::kCalls.file, schema::kQso.file})
    if (!table::file_exists(table::in_dir(dir, f)))
      throw Failure{shown + " holds no log: " + f + " is missing (veldora init makes an empty one)"};
  // An empty answer means the lock is held; anything else is the reason it is not.
  if (std::string why = schema::lock_data_dir(lock, dir); !why.empty()) throw Failure{why};
}

int run_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AdifEnv& env) {
  const Words w = split(args, {"--dir", "--year", "--band", "--time-on", "--call", "--locator"}, {});
  adif::ExportOptions opt;
  opt.dir = w.get("--dir") ? *w.get("--dir") : "";
  opt.band = band_option(w);
  if (const std::string* y = w.get("--year")) {
    int year = 0;
    // from_chars skips no blanks and stops at the first non-digit, so the test of end refuses
    // "1992x", and ec reports a number too large for int.
    const auto [end, ec] = std::from_chars(y->data(), y->data() + y->size(), year);
    if (ec != std::errc() || end != y->data() + y->size() || year < 1961 || year > 9999)
      throw Failure{"--year needs a year such as 1992: " + *y};
    opt.year = year;
  }
  if (const std::string* t = w.get("--time-on")) {
    // All four characters are known to be digits before stoi sees them, so it cannot throw. "2359"
    // passes, while "2400" fails because 24 > 23.
    const bool digits = t->size() == 4 && std::all_of(t->begin(), t->end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(t->substr(0, 2)) > 23 || std::stoi(t->substr(2)) > 59)
      throw Failure{"--time-on needs a time HHMM such as 1200: " + *t};
    opt.time_on = *t;
  }
  // The own station from the option or else the environment; a refusal
  // names the one to correct.
  auto own = [&](const char* option, const char* var, std::string (*check)(const std::string&)) {
    std::string value, from;
    // An option that is given wins even when empty: it leaves the value blank, skips the check and
    // does not fall back to the environment.
    if (const std::string* v = w.get(option)) {
      value = *v;
      from = std::string(option) + " " + escaped(*v);
    } else if (auto e = env.env ? env.env(var) : std::nullopt; e && !e->empty()) {
      value = *e;
      from = std::string(var) + "=" + escaped(*e);
    }
    value = table::upper_ascii(value);
    if (!value.empty())
      if (std::string p = check(value); !p.empty()) throw Failure{from + ": " + p};
    return value;
  };
  opt.my_call = own("--call", "VELDORA_CALL", check_call);
  opt.my_locator = own("--locator", "VELDORA_LOCATOR", check_locator);
  std::error_code ec;
  // The form with ec does not throw; on an error the directory is shown as it was typed.
  const auto abs = std::filesystem::absolute(opt.dir.empty() ? "." : opt.dir, ec).lexically_normal();
  opt.dir_shown = comment_text(ec ? opt.dir : abs.string());
  opt.program_version = version_number();
  opt.created = utc_timestamp();

  // Declared before db, so that it is destroyed after it and the work areas are gone first.
  table::DirLock lock;
  lock_log(lock, opt.dir);
  table::WorkAreas db;
  db.proc = "ADIF_EXPORT";
  // The whole text is built in memory before any output, so an export that throws here leaves an
  // existing target file as it was.
  const adif::ExportResult r = adif::export_log(db, opt);
  const bool to_stdout = w.file.empty() || w.file == "-";
  if (to_stdout) {
    out << r.text;
    // Buffered output may fail only when it is flushed, so the stream is tested after this.
    out.flush();
    if (!out) throw Failure{"cannot write to standard output"};
  } else {
    if (int e = table::replace_whole_file(table::posix_file_system(), w.file, r.text))
      throw Failure{"cannot write " + w.file + ": " + std::strerror(e)};
  }
  err << "veldora: adif export: " << r.qsos << " QSOs written to " << (to_stdout ? "standard output" : w.file);
  if (r.left_out.empty()) {
    err << "\n";
  } else {
    err << "; left out:";
    const char* sep = " ";
    for (const auto& [what, n] : r.left_out) {
      err << sep << (what == "QSO" ? "whole QSOs without call or date" : what) << " " << n;
      sep = ", ";
    }
    err << "\n";
  }
  return 0;
}

void draw_progress(std::ostream& err, std::size_t done, std::size_t total) {
  const int width = 40;
  const int percent = total ? static_cast<int>(done * 100 / total) : 100;
  // With 1 of 3 done, percent is 33 and filled is 33 * 40 / 100 = 13, leaving 27 dots. A total of
  // 0 counts as 100 percent and avoids the division.
  const int filled = percent * width / 100;
  err << "\r  [" << std::string(static_cast<std::size_t>(filled), '#')
      << std::string(static_cast<std::size_t>(width - filled), '.') << "] " << std::setw(3) << percent << "%";
  // The bar takes 49 columns, so 52 blanks wipe it and the summary starts on an empty line.
  if (done >= total) err << "\r" << std::string(width + 12, ' ') << "\r";
  err.flush();
}

std::string read_file(const std::string& path) {
  std::error_code ec;
  // Opening a directory for reading can succeed on POSIX systems and fail only later, so it is
  // tested first to give a clear reason.
  if (std::filesystem::is_directory(path, ec)) throw Failure{"cannot read " + path + ": " + std::strerror(EISDIR)};
  // Opened at its end, so that tellg gives the size; binary mode keeps that equal to the bytes
  // read. An empty file gives an empty string.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw Failure{"cannot read " + path + ": " + std::strerror(errno)};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw Failure{"cannot read " + path + ": " + std::strerror(errno)};
  return bytes;
}

void print_summary(std::ostream& err, const std::string& file, const std::string& dir, bool dry_run,
                   const adif::ImportSummary& s) {
  for (const formats::adif::Problem& p : s.damaged)
    err << file << " line " << p.line << " (byte " << p.offset << "): " << p.what << "; record skipped\n";
  auto row = [&err](const std::string& label, long n) {
    // std::left and std::right stay in force until changed, while setw covers one item only, so
    // each is set again for every row.
    err << "  " << std::left << std::setw(44) << label << std::right << std::setw(8) << n << "\n";
  };
  err << "veldora: adif import of " << file << " into " << (dir.empty() ? "." : dir)
      << (dry_run ? " (dry run: nothing written)" : "") << "\n";
  row("records read", s.records + s.unreadable);
  row(dry_run ? "calls to add" : "calls added", s.calls_added);
  row(dry_run ? "further QSOs to add" : "further QSOs added", s.qsos_added);
  row("duplicates", s.duplicates);
  row("skipped", s.skipped_total());
  for (const auto& [reason, n] : s.skipped) row("  " + reason, n);
  row("damaged records", static_cast<long>(s.damaged.size()));
  if (s.locators_left_blank) row("locators the log cannot hold, left blank", s.locators_left_blank);
}

int run_import(const std::vector<std::string>& args, std::ostream& err, const AdifEnv& env) {
  const Words w = split(args, {"--dir", "--band", "--prop", "--mode-map"}, {"--dry-run"});
  // Unlike in the export, "-" has no special meaning here: it would be opened as a file of that
  // name.
  if (w.file.empty()) throw Failure{"adif import needs the FILE to read"};
  adif::ImportOptions opt;
  opt.dir = w.get("--dir") ? *w.get("--dir") : "";
  opt.band = band_option(w);
  opt.dry_run = w.get("--dry-run") != nullptr;
  if (const std::string* p = w.get("--prop")) {
    opt.prop = table::upper_ascii(*p);
    if (!adif::is_log_prop(opt.prop)) throw Failure{"--prop needs one of TR AU MS ES F2 EM AE: " + *p};
  }
  if (const std::string* m = w.get("--mode-map"))
    if (std::string p = adif::parse_mode_map(*m, opt.mode_map); !p.empty()) throw Failure{p};
  // Read before the lock is taken, so an unreadable file is refused without touching the log.
  const std::string bytes = read_file(w.file);

  table::DirLock lock;
  lock_log(lock, opt.dir);
  if (env.progress) opt.progress = [&err](std::size_t done, std::size_t total) { draw_progress(err, done, total); };
  table::WorkAreas db;
  db.proc = "ADIF_IMPORT";
  adif::ImportSummary s;
  try {
    adif::import_adif(db, bytes, opt, s);
  } catch (const Error& e) {
    // s is filled by reference, so its counts survive the exception. With no record counted the
    // error goes on unchanged; otherwise the message adds how much went in before the failure.
    if (s.records == 0) throw;
    if (env.progress) err << "\n";  // below the bar
    throw Failure{failure_line(e.report()) + "; " + std::to_string(s.calls_added) + " calls and " + std::to_string(s.qsos_added) +
                  " further QSOs went in before it"};
  }
  print_summary(err, w.file, opt.dir, opt.dry_run, s);
  return s.damaged.empty() ? 0 : 1;
}

}  // namespace

// Usage errors, refusals and failures all end in 2. Exceptions of types not caught here pass on to
// the caller.
int run_adif_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const AdifEnv& env) {
  const std::string what = args.empty() ? "" : args[0];
  try {
    if (what == "export") return run_export(args, out, err, env);
    if (what == "import") return run_import(args, err, env);
    err << kUsage;
    return 2;
  } catch (const Failure& f) {
    err << "veldora: adif " << what << ": " << f.line << "\n";
  } catch (const Error& e) {
    err << "veldora: adif " << what << ": " << failure_line(e.report()) << "\n";
  } catch (const std::bad_alloc&) {
    err << "veldora: adif " << what << ": out of memory\n";
  }
  return 2;
}

}  // namespace veldora::app
