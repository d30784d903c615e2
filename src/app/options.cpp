#include "app/options.h"

#include <cctype>

#include "geo/locator.h"
#include "platform/printer.h"

namespace veldora::app {
namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string check_call(const std::string& call) {
  if (call.size() > 10) return "call sign longer than 10 characters: " + call;
  for (char c : call)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/')
      return "call sign may hold only letters, digits and '/': " + call;
  return {};
}

std::string check_locator(const std::string& loc) {
  if (!geo::valid_locator_form(loc)) return "not a 6-character locator such as JN58TD: " + loc;
  return {};
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args, std::optional<std::string> (*env)(const char*)) {
  ParseResult r;
  Options& o = r.options;
  if (env) {
    if (auto v = env("VELDORA_CALL")) o.call = upper(*v);
    if (auto v = env("VELDORA_LOCATOR")) o.locator = upper(*v);
    if (auto v = env("VELDORA_PRINTER")) o.printer = *v;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        r.error = std::string("option ") + name + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--call") {
      auto v = value("--call");
      if (!v) return r;
      o.call = upper(*v);
    } else if (a == "--locator") {
      auto v = value("--locator");
      if (!v) return r;
      o.locator = upper(*v);
    } else if (a == "--dir") {
      auto v = value("--dir");
      if (!v) return r;
      o.dir = *v;
    } else if (a == "--printer") {
      auto v = value("--printer");
      if (!v) return r;
      o.printer = *v;
      r.error = platform::PrinterTarget::problem(o.printer);
      if (!r.error.empty()) return r;
    } else {
      r.error = "unknown option: " + a;
      return r;
    }
  }
  if (auto e = check_call(o.call); !e.empty()) r.error = e;
  else if (!o.locator.empty()) r.error = check_locator(o.locator);
  else if (!o.printer.empty()) r.error = platform::PrinterTarget::problem(o.printer);
  return r;
}

std::string usage_text() {
  return "usage: veldora [--call CALL] [--locator LOC] [--dir DIR] [--printer TARGET]\n"
         "       veldora init [DIR]\n"
         "       veldora demo DIR [--size N] [--seed S]\n"
         "       veldora prefixes CTY.DAT [DIR]\n"
         "       veldora stats [DIR] --year Y --report countries|squares|months|qsos|contest [--csv]\n"
         "       veldora map [DIR] --svg FILE [--year Y]\n"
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
         "  stats [DIR] --year Y --report R [--csv] [--min KM] [--prop PP]\n"
         "                  a statistics table of the log on standard output\n"
         "                  (year 0: all years; --min: tropo minimum of months,\n"
         "                  least distance of qsos; --prop: propagation of qsos)\n"
         "  map [DIR] --svg FILE [--year Y]  draw the worked squares as an SVG\n"
         "                  picture (both need --locator or VELDORA_LOCATOR)\n"
         "\n"
         "VELDORA_CALL, VELDORA_LOCATOR and VELDORA_PRINTER set the same as --call,\n"
         "--locator and --printer.\n";
}

std::string version_text() { return "veldora 4.01\n"; }

}  // namespace veldora::app
