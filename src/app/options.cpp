/*
 * Turns the command line and the environment into checked Options, or into one line saying what is
 * wrong. parse_options gathers raw values in three passes: environment variables, then arguments
 * that overwrite them, then capitals and checks. Each value travels with the text it was given as,
 * so a message can quote the operator's own words even after the value was changed to capitals.
 * The check functions return "" for a good value, which lets their results be chained.
 */
#include "app/options.h"

#include <cctype>

#include "base/text.h"
#include "geo/locator.h"
#include "geo/own_locator.h"
#include "platform/printer.h"
#include "table/field.h"

namespace veldora::app {

// An empty call passes, since the own call is optional. "DL1ABC/P" has 8 characters and passes;
// "DL1-ABC" fails on the hyphen.
std::string check_call(const std::string& call) {
  if (call.size() > 10) return "call sign longer than 10 characters";
  // The cast matters: isalnum is undefined for negative values, which a plain char above 127 can
  // have.
  for (char c : call)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/') return "call sign may hold only letters, digits and '/'";
  return {};
}

std::string check_locator(const std::string& loc) {
  // The form is tested first, so the distance test sees only a well-formed locator.
  if (!geo::valid_locator_form(loc)) return "not a 6-character locator such as JN58TD";
  if (!geo::own_locator_acceptable(loc)) return "lies 3500 km or more from JN48OS";
  return {};
}

namespace {

// A setting and where it came from, so that a message names the option or
// the environment variable the operator has to correct.
struct Setting {
  std::string value;
  std::string from;  // "--locator JN58" or "VELDORA_LOCATOR=JN58"; empty when not given
  // An empty what stays empty, so a check's result can be wrapped without testing it first.
  std::string problem(const std::string& what) const { return what.empty() ? what : from + ": " + what; }
};

}  // namespace

// An unknown option or a missing value returns at once, with the four settings not yet copied into
// options; callers must look at error before using them.
ParseResult parse_options(const std::vector<std::string>& args, std::optional<std::string> (*env)(const char*)) {
  ParseResult r;
  Options& o = r.options;
  Setting call, locator, dir, printer;
  // One row for each option that takes a value. The loops below work from this table, so a new
  // option needs a row here, a Setting, and its own copy and check at the end.
  struct Named {
    const char* option;
    const char* variable;  // nullptr: no environment variable
    Setting* setting;
  } named[] = {{"--call", "VELDORA_CALL", &call},
               {"--locator", "VELDORA_LOCATOR", &locator},
               {"--dir", nullptr, &dir},
               {"--printer", "VELDORA_PRINTER", &printer}};
  // Read before the arguments so that an option replaces both value and from, which gives it
  // precedence and makes messages name the option. env may be null, and then only the arguments
  // count.
  if (env)
    for (const auto& n : named)
      if (n.variable)
        if (auto v = env(n.variable); v && !v->empty()) *n.setting = {*v, std::string(n.variable) + "=" + escaped(*v)};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Does not end the loop: a wrong option after --help is still reported.
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    if (a == "--version") {
      o.version = true;
      continue;
    }
    // "--option value" and "--option=value" alike.
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const Named* n = nullptr;
    for (const auto& c : named)
      if (name == c.option) n = &c;
    // A bare word such as "init" ends here too, since arguments that belong to no option are not
    // accepted.
    if (!n) {
      r.error = "unknown option: " + escaped(a);
      return r;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like and steps past it. With "--call --dir" the
      // call becomes "--dir", which check_call then refuses for its hyphens.
      value = args[++i];
    } else {
      r.error = "option " + name + " needs a value";
      return r;
    }
    *n->setting = {value, name + " " + escaped(value)};
  }
  // Capitals come before the checks, so "jn58td" is tested and stored as "JN58TD".
  o.call = table::upper_ascii(call.value);
  o.locator = table::upper_ascii(locator.value);
  o.dir = dir.value;
  o.printer = printer.value;
  // Only the first problem is reported. An empty --dir is refused because an empty dir in Options
  // means the current directory, and the operator would be working there unawares. An empty call
  // or locator simply counts as not given.
  if (dir.value.empty() && !dir.from.empty()) r.error = dir.problem("the data directory must be named");
  else if (auto e = call.problem(check_call(o.call)); !e.empty()) r.error = e;
  else if (!o.locator.empty()) r.error = locator.problem(check_locator(o.locator));
  // from, not the value, tells whether a printer was named, so an explicitly empty target is
  // checked as well, while the default is not.
  if (r.error.empty() && !printer.from.empty()) r.error = printer.problem(platform::PrinterTarget::problem(o.printer));
  return r;
}

// The literals join into one string. The commands shown here, such as init and stats, are not
// known to parse_options, which handles only the options of the plain program start, so a change
// to either has to be carried over by hand.
std::string usage_text() {
  return "usage: veldora [--call CALL] [--locator LOC] [--dir DIR] [--printer TARGET]\n"
         "       veldora init [DIR]\n"
         "       veldora demo DIR [--size N] [--seed S]\n"
         "       veldora prefixes CTY.DAT [DIR]\n"
         "       veldora squares [DIR] [--call CALL] [--replace]\n"
         "       veldora callbook import FILE [DIR] [--replace]\n"
         "       veldora adif export [FILE] [--dir DIR] [--year Y] [--band 2M] [--time-on HHMM]\n"
         "                           [--call CALL] [--locator LOC]\n"
         "       veldora adif import FILE [--dir DIR] [--band 2M] [--prop XX] [--mode-map FROM=TO,...]\n"
         "                           [--dry-run]\n"
         "       veldora stats [DIR] --year Y --report countries|squares|months|qsos|contest [--csv]\n"
         "                     [--min KM] [--prop PP] [--locator LOC]\n"
         "       veldora map [DIR] --svg FILE [--year Y] [--locator LOC]\n"
         "\n"
         "A VHF DX log, callbook and statistics program for the text screen.\n"
         "The tables live in the data directory (default: the current directory).\n"
         "\n"
         "  --call CALL     own call sign (names the own square file; heads the contest log)\n"
         "  --locator LOC   own 6-character locator; skips the locator question at start\n"
         "  --dir DIR       work on the tables in DIR\n"
         "  --printer TARGET  where reports print: a file (appended to; default PRINTER.TXT\n"
         "                  in the data directory) or |COMMAND, which gets each report\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n"
         "  init [DIR]      create the empty log, callbook and prefix table a new\n"
         "                  installation needs (nothing that exists is changed)\n"
         "  demo DIR        create a demonstration station in DIR\n"
         "  prefixes CTY.DAT [DIR]  rebuild the prefix table WAEPRF.DAT from a\n"
         "                  country file (cty.dat)\n"
         "  squares [DIR]   write the own square file CALL.SQR (with CALL.IDX) from the\n"
         "                  squares of the log, for the new-square alert; a file there\n"
         "                  that is no square file stays unless --replace is given\n"
         "  callbook import FILE [DIR] [--replace]  fill the callbook from a CSV file\n"
         "                  (header line naming CALL and a locator column) or an ADIF\n"
         "                  log; --replace lets the file's values replace stored ones\n"
         "  adif export     write every QSO as an ADIF 3.1 file (standard output\n"
         "                  without FILE); --call and --locator give the own station\n"
         "  adif import     add the QSOs of one band from an ADIF file to the log\n"
         "  stats [DIR] --year Y --report R [--csv] [--min KM] [--prop PP]\n"
         "                  a statistics table of the log on standard output\n"
         "                  (year 0: all years; --min: tropo minimum of months,\n"
         "                  least distance of qsos; --prop: propagation of qsos)\n"
         "  map [DIR] --svg FILE [--year Y]  draw the worked squares as an SVG\n"
         "                  picture (both need --locator or VELDORA_LOCATOR)\n"
         "\n"
         "Every option takes its value as --option VALUE or --option=VALUE.\n"
         "VELDORA_CALL, VELDORA_LOCATOR and VELDORA_PRINTER set the same as --call,\n"
         "--locator and --printer.\n";
}

// The number is kept in this one place; version_text builds its line from it.
std::string version_number() { return "4.01"; }

std::string version_text() { return "veldora " + version_number() + "\n"; }

}  // namespace veldora::app
