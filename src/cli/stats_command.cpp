/*
 * Turns the words of two commands into one ReportRequest and hands it to the report or map writer.
 * Both commands pass through reading(), which calls the writer after parse() has returned an empty
 * string. The map flag picks the option table and the last check, so one parser serves both. A
 * refused command line and an Error or bad_alloc thrown by the writer end alike, in one fail()
 * call on err.
 */
#include <algorithm>
#include <iterator>
#include <new>

#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "geo/locator.h"
#include "stats/stat_record.h"
#include "stats/text_report.h"

namespace veldora::cli {
namespace {

// --csv is the one entry here marked false: parse() asks for it with has() and reads no value from
// it.
constexpr Option kStatsOptions[] = {{"--year"}, {"--locator", true, "VELDORA_LOCATOR"}, {"--report"},
                                    {"--min"},  {"--prop"},                             {"--csv", false}};
constexpr Option kMapOptions[] = {{"--year"}, {"--locator", true, "VELDORA_LOCATOR"}, {"--svg"}};

// The digit test comes before std::stol, so a sign, blank or letter is refused instead of skipped
// or thrown on, and six digits at most fit a long. "0042" gives 42; "-1" and "1234567" give false.
// A number out of range has already been stored in out when false is returned.
bool whole_number(const std::string& s, long lo, long hi, long& out) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stol(s);
  return out >= lo && out <= hi;
}

// Reads the words after the command; "" or the line that says what is wrong.
std::string parse(const std::vector<std::string>& args, Env env, bool map, stats::ReportRequest& a) {
  // The two tables differ in length, so one side is made a span to give both branches a common
  // type.
  const CommandLine line = read_command_line(args, map ? std::span<const Option>(kMapOptions) : kStatsOptions, 1, env);
  if (line.error) return line.error->text();
  if (!line.operands.empty()) {
    const std::string& dir = line.operands[0];
    if (dir.empty() || dir[0] == '-') return "unknown option: " + escaped(dir);
    a.dir = dir;
  }
  long n = 0;
  if (const std::string* v = line.value("--year")) {
    // The range test runs first: statistics_year() sees 0 to 9999 and the cast to int loses
    // nothing.
    if (!whole_number(*v, 0, 9999, n) || !stats::statistics_year(static_cast<int>(n)))
      return "--year takes 0 (all years) or a year from " + std::to_string(stats::kFirstLogYear) + " to " +
             std::to_string(Date::today().year()) + ": " + escaped(*v);
    a.year = static_cast<int>(n);
  }
  a.locator = upper_ascii(line.setting("--locator").value);
  if (const std::string* v = line.value("--report")) a.report = *v;
  if (const std::string* v = line.value("--min")) {
    if (!whole_number(*v, 0, 9999, n)) return "--min takes a distance of 0 to 9999 km: " + escaped(*v);
    a.minimum = static_cast<double>(n);
  }
  if (const std::string* v = line.value("--prop")) a.prop = stats::padded(upper_ascii(*v), 2);
  a.csv = line.has("--csv");
  if (const std::string* v = line.value("--svg")) a.svg = *v;

  if (a.locator.empty()) return "needs the own locator: give --locator LOC or set VELDORA_LOCATOR";
  if (!geo::valid_locator_form(a.locator)) return "not a 6-character locator such as JN58TD: " + escaped(a.locator);
  if (map) {
    if (a.svg.empty()) return usage_line("map");
  } else {
    static const char* kReports[] = {"countries", "squares", "months", "qsos", "contest"};
    // Each name is compared with the std::string by its text, in the same case, so "Months" is
    // refused.
    if (std::find(std::begin(kReports), std::end(kReports), a.report) == std::end(kReports)) return usage_line("stats");
  }
  return {};
}

// Reads the words, then runs work, turning every failure into one line and
// status 2. The log is only read, under its tables' shared locks, so the
// data directory's lock is not taken: the statistics run beside the
// program and beside `veldora listen`.
template <class Work>
int reading(const std::vector<std::string>& args, std::ostream& err, Env env, bool map, Work work) {
  stats::ReportRequest a;
  if (std::string problem = parse(args, env, map, a); !problem.empty()) return fail(err, problem);
  try {
    work(a);
    return 0;
  } catch (const Error& e) {
    ErrorReport r = e.report();
    // An error that carries no name of its own is reported under the data directory.
    if (r.name.empty()) r.name = a.dir;
    return fail(err, failure_line(r));
  } catch (const std::bad_alloc&) {
    return fail(err, a.dir + ": out of memory");
  }
}

}  // namespace

int run_stats_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env) {
  return reading(args, err, env, false, [&](const stats::ReportRequest& a) {
    stats::write_report(a, out);
    out.flush();
  });
}

int run_map_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Env env) {
  return reading(args, err, env, true, [&](const stats::ReportRequest& a) { stats::write_map(a, out); });
}

}  // namespace veldora::cli
