/*
 * Imports contest logs in EDI form into the log of a data directory. run_edi_command picks the
 * subcommand and lets run_work turn what is thrown into one line; run_import reads the options,
 * tries every file, takes the lock, runs the import and prints the summary. The EdiSummary carries
 * the counts from the import to the summary, the exit status and the message of an import that
 * broke off.
 */
#include <algorithm>
#include <fstream>
#include <limits>
#include <ostream>

#include "base/command_failure.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/qso_import_command.h"
#include "formats/adif_bands.h"
#include "formats/edi_reader.h"
#include "log/edi/edi_import.h"

namespace veldora::cli {

namespace {

constexpr Option kImportOptions[] = {{"--dir"}, {"--band"}, {"--prop"}, {"--dry-run", false}};

// --band as the ADIF band name: a band name (2m, 70cm) or a frequency in
// MHz as PBand gives it (144, 432, 1296, "1,3 GHz").
std::string band_option(const CommandLine& line) {
  const std::string* b = line.value("--band");
  if (!b) return "2m";
  // Tried in turn until one fits: the text as a band name, as a PBand value, and as one with the
  // unit added, so that a bare "144" is also looked up as "144 MHz".
  auto name = formats::adif::band_named(*b);
  if (!name) name = formats::edi::band_of_pband(*b);
  if (!name) name = formats::edi::band_of_pband(*b + " MHz");
  if (!name) throw CommandFailure{"not a band: " + *b + " (144, 432, 1296 or 2m, 70cm, 23cm ...)"};
  return std::string(*name);
}

void print_summary(std::ostream& err, const std::vector<std::string>& files, const std::string& dir, bool dry_run,
                   const edi::EdiSummary& s) {
  for (const edi::SkippedFile& f : s.files_skipped) err << f.file << ": " << f.why << "; file skipped\n";
  for (const edi::DamagedLine& d : s.damaged) err << d.file << " line " << d.line << ": " << d.what << "; line skipped\n";
  err << "veldora: edi import of " << files.size() << (files.size() == 1 ? " file" : " files") << " into "
      << (dir.empty() ? "." : dir) << (dry_run ? " (dry run: nothing written)" : "") << "\n";
  summary_row(err, "files taken", s.files_taken);
  summary_row(err, "files skipped", static_cast<long>(s.files_skipped.size()));
  summary_row(err, "QSO lines read", s.qso_lines);
  qso_rows(err, s, dry_run);
  summary_row(err, "damaged lines", static_cast<long>(s.damaged.size()));
  if (s.locators_left_blank) summary_row(err, "locators the log cannot hold, left blank", s.locators_left_blank);
}

int run_import(const std::vector<std::string>& args, std::ostream& err, bool progress) {
  // The first word is skipped because run_edi_command has already found it to be "import". The
  // operands have no limit since each is a file, which is why the directory needs an option of its
  // own.
  const CommandLine line =
      read_command_line({args.begin() + 1, args.end()}, kImportOptions, std::numeric_limits<std::size_t>::max());
  if (line.error) throw CommandFailure{line.error->text()};
  if (line.operands.empty()) throw CommandFailure{"edi import needs the FILEs to read"};
  edi::EdiOptions opt;
  opt.dir = line.setting("--dir").value;
  opt.band = band_option(line);
  // Tells a 2m that was asked for from the 2m that band_option falls back to.
  opt.band_given = line.has("--band");
  if (std::string prop = prop_option(line); !prop.empty()) opt.prop = prop;
  opt.dry_run = line.has("--dry-run");
  // Every file must be there before anything is written; their lines say
  // about how many QSOs are coming.
  for (const std::string& f : line.operands) {
    const std::string bytes = read_file(f);
    // A rough figure: every newline counts, those of header lines too. The bytes are dropped
    // again, as import_edi is handed read_file to read for itself.
    opt.expected_qsos += static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
  }

  // Declared before db and so destroyed after it: the lock object outlives the work areas.
  table::DirLock lock;
  lock_log(lock, opt.dir);
  if (progress) opt.progress = [&err](std::size_t done, std::size_t total) { draw_progress(err, done, total); };
  table::WorkAreas db;
  db.where.routine = "EDI_IMPORT";
  edi::EdiSummary s;
  try {
    edi::import_edi(db, line.operands, read_file, opt, s);
  } catch (const Error& e) {
    // Nothing has been counted as added, so the plain error is enough and run_work ends it with
    // status 2. Otherwise the message has to say how much went in; s stands outside the try so
    // that its counts can still be read here.
    if (s.calls_added + s.qsos_added == 0) throw;
    if (progress) err << "\n";  // below the bar
    throw CommandFailure{failed_part_way(e.report(), s)};
  }
  print_summary(err, line.operands, opt.dir, opt.dry_run, s);
  // Duplicates and QSOs skipped for other reasons leave the status at 0; a damaged line or a
  // skipped file makes it 1.
  return s.damaged.empty() && s.files_skipped.empty() ? 0 : 1;
}

}  // namespace

int run_edi_command(const std::vector<std::string>& args, std::ostream& err, bool progress) {
  const std::string what = args.empty() ? "" : args[0];
  // The lead appears only when the work throws; a missing or unknown subcommand gets the synopsis
  // without it.
  return run_work(err, "veldora: edi " + (what.empty() ? std::string("import") : what) + ": ", [&] {
    if (what == "import") return run_import(args, err, progress);
    err << command_synopsis("edi");
    return 2;
  });
}

}  // namespace veldora::cli
