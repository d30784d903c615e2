/*
 * Reads contest logs one after another and passes their usable QSOs to the shared QSO import.
 * Importer judges the file first, then each QSO line, and collects what survives in a batch that
 * is added once per file. Refusals go into the summary as skipped files, damaged lines or counted
 * skips. finish() must follow the last file.
 */
#include "log/edi/edi_import.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/text.h"
#include "formats/edi_reader.h"
#include "formats/text_lines.h"
#include "schema/qso_modes.h"

namespace veldora::edi {

namespace {

using formats::quoted;

// Needs at least two characters, both digits; it checks neither. "07" gives 7.
int two_digits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// The day of a QSO line's YYMMDD (the reader checked it is a possible day),
// its year by the century rule every typed date follows.
Date date_of(std::string_view yymmdd) {
  return Date::from_ymd(full_year(two_digits(yymmdd)), two_digits(yymmdd.substr(2)), two_digits(yymmdd.substr(4)))
      .value_or(Date());
}

std::string ymd_shown(Date d) {
  const std::string s = d.ymd();
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

// Why the log takes no QSO of this EDI mode number, or "".
std::string mode_refusal(int mode) {
  // The mode table is asked first, so the texts for 8 and 9 apply only while that table has no
  // entry for them.
  if (schema::mode_of_edi(mode)) return "";
  if (mode == 8) return "mode SSTV (EDI 8) the log has no code for";
  if (mode == 9) return "mode ATV (EDI 9) the log has no code for";
  return "no mode (EDI 0 or none)";
}

struct Contest {
  Date first, last;
};

// Why a file as a whole is not taken, or "" with the contest's days.
std::string file_refusal(const formats::edi::Log& log, const EdiOptions& opt, Contest& contest) {
  // The tests run from the general to the particular and the first failure is the one reported.
  // The contest days are filled in only when every test has passed.
  if (!log.reg1test) return "not an EDI log: no [REG1TEST;1] line";
  const std::string* pband = log.get("PBand");
  const auto band = pband ? formats::edi::band_of_pband(*pband) : std::nullopt;
  if (!band && !opt.band_given)
    return (pband ? "PBand " + quoted(*pband) + " names no band" : std::string("no PBand")) +
           " (--band says which it is)";
  // A band the file does name must match even when the operator gave one: with 2m given, a 70cm
  // log is still refused. Giving the band helps only files whose PBand is absent or unreadable.
  if (band && *band != opt.band)
    return "a log of the " + std::string(*band) + " band, not " + opt.band + " (--band " + std::string(*band) +
           " takes it)";
  const std::string* tdate = log.get("TDate");
  const auto days = tdate ? formats::edi::contest_days(*tdate) : std::nullopt;
  if (!days) return tdate ? "TDate " + quoted(*tdate) + " is not the days YYYYMMDD;YYYYMMDD" : "no TDate";
  contest = {days->first, days->second};
  return "";
}

class Importer {
 public:
  Importer(table::WorkAreas& db, const EdiOptions& opt, EdiSummary& s)
      : opt_(opt), s_(s), log_(db, {opt.dir, opt.dry_run, opt.today, opt.expected_qsos}, s) {}

  // One file: its QSOs go in together, in one batch of the QSO import.
  void file(const std::string& name, const std::string& bytes) {
    // Only the hash and the length are kept for comparison, so the bytes of earlier files need not
    // stay in memory.
    const auto key = std::pair{std::hash<std::string_view>{}(bytes), bytes.size()};
    if (auto seen = seen_.find(key); seen != seen_.end())
      return s_.files_skipped.push_back({name, "the same log as " + seen->second});
    // Noted before the file is judged, so a second copy of a refused file is reported as a repeat
    // and not refused again for the same reason. Further copies also name the first file.
    seen_.emplace(key, name);
    const formats::edi::Log log = formats::edi::read_log(bytes);
    Contest contest;
    if (std::string why = file_refusal(log, opt_, contest); !why.empty())
      return s_.files_skipped.push_back({name, std::move(why)});
    ++s_.files_taken;
    s_.qso_lines += log.qso_lines;
    // Marks where this file's damaged lines begin; the sort below must leave those of earlier
    // files in place.
    const std::size_t first_damaged = s_.damaged.size();
    for (const formats::edi::Problem& p : log.problems) s_.damaged.push_back({name, p.line, p.what});
    batch_.clear();
    for (const formats::edi::Qso& q : log.qsos) qso(name, q, contest);
    log_.add(batch_);
    std::stable_sort(s_.damaged.begin() + static_cast<std::ptrdiff_t>(first_damaged), s_.damaged.end(),
                     [](const DamagedLine& a, const DamagedLine& b) { return a.line < b.line; });
  }

  void finish() { log_.finish(); }

 private:
  void qso(const std::string& name, const formats::edi::Qso& q, const Contest& contest) {
    const Date date = date_of(q.date);
    // Both end days belong to the contest. This comes before the duplicate mark, so a marked line
    // with a date outside them counts as damaged, not as a duplicate.
    if (date < contest.first || date > contest.last)
      return s_.damaged.push_back({name, q.line,
                                   "date " + quoted(q.date) + " is " + ymd_shown(date) + ", outside the contest's days " +
                                       ymd_shown(contest.first) + " to " + ymd_shown(contest.last)});
    if (q.duplicate) return log_.skip("marked as a duplicate in the contest log");
    // An empty answer also guarantees that mode_of_edi has a value, which the dereference below
    // relies on.
    if (std::string why = mode_refusal(q.mode); !why.empty()) return log_.skip(why);
    logbook::IncomingQso& in = batch_.emplace_back();
    in.call = q.call;
    in.date = date;
    in.mode = *schema::mode_of_edi(q.mode);
    in.prop = opt_.prop;
    in.locator = q.locator;
  }

  // Options and summary are held by reference and must outlive the importer.
  const EdiOptions& opt_;
  EdiSummary& s_;
  logbook::QsoImport log_;
  std::vector<logbook::IncomingQso> batch_;  // a file's QSOs, written together
  struct KeyHash {
    std::size_t operator()(const std::pair<std::size_t, std::size_t>& k) const { return k.first ^ (k.second << 1); }
  };
  std::unordered_map<std::pair<std::size_t, std::size_t>, std::string, KeyHash> seen_;  // (hash, size) -> file
};

}  // namespace

void import_edi(table::WorkAreas& db, const std::vector<std::string>& files, const ReadFile& read,
                const EdiOptions& opt, EdiSummary& s) {
  Importer imp(db, opt, s);
  // Reported once with nothing done, so the caller learns the total before the first file is read.
  if (opt.progress) opt.progress(0, files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    imp.file(files[i], read(files[i]));
    if (opt.progress) opt.progress(i + 1, files.size());
  }
  imp.finish();
}

}  // namespace veldora::edi
