#include "app/options.h"

#include <cctype>

#include "geo/locator.h"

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
    } else {
      r.error = "unknown option: " + a;
      return r;
    }
  }
  if (auto e = check_call(o.call); !e.empty()) r.error = e;
  else if (!o.locator.empty()) r.error = check_locator(o.locator);
  return r;
}

std::string usage_text() {
  return "usage: veldora [--call CALL] [--locator LOC] [--dir DIR]\n"
         "\n"
         "A VHF DX log, callbook and statistics program for the text screen.\n"
         "The tables live in the data directory (default: the current directory).\n"
         "\n"
         "  --call CALL     own call sign (names the own square file; heads the contest log)\n"
         "  --locator LOC   own 6-character locator; skips the locator question at start\n"
         "  --dir DIR       work on the tables in DIR\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n"
         "VELDORA_CALL and VELDORA_LOCATOR set the same as --call and --locator.\n";
}

std::string version_text() { return "veldora 4.01\n"; }

}  // namespace veldora::app
