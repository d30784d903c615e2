/*
 * Checks the values an operator gives and builds the screen program's options from them. The check
 * functions return the empty text for a usable value and a reason otherwise; parse_options passes
 * that reason through Setting::problem, which puts the value's origin before it. It keeps the
 * first problem found, and the options count only when error is empty.
 */
#include "cli/screen_options.h"

#include <cctype>

#include "base/text.h"
#include "formats/adif_bands.h"
#include "geo/locator.h"
#include "geo/own_locator.h"
#include "schema/value_rules.h"
#include "platform/printer.h"

namespace veldora::cli {

std::string check_call(const std::string& call) {
  // The empty text passes, so a call sign that was not given is no error here.
  if (call.size() > 10) return "call sign longer than 10 characters";
  for (char c : call)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/') return "call sign may hold only letters, digits and '/'";
  return {};
}

std::string check_locator(const std::string& loc) {
  // The form is tested first, so the distance is asked only of a well-formed locator.
  if (!geo::valid_locator_form(loc)) return "not a 6-character locator such as JN58TD";
  if (!geo::own_locator_acceptable(loc)) return "lies 3500 km or more from JN48OS";
  return {};
}

std::string check_band(const std::string& text, std::string& band) {
  if (auto name = formats::adif::band_named(text)) {
    band = std::string(*name);
    return {};
  }
  return "not an ADIF band: " + escaped(text) + " (2m, 70cm, 6m ...)";
}

std::string check_prop(const std::string& text, std::string& prop) {
  // Small letters are accepted: "ms" is stored as "MS", while a refusal shows the text as it was
  // typed. prop is written only on success.
  const std::string code = upper_ascii(text);
  if (!schema::valid_prop(code)) return "needs one of TR AU MS ES F2 EM AE: " + escaped(text);
  prop = code;
  return {};
}

std::string check_wsjtx(const std::string& text, platform::UdpEndpoint& where) {
  where = platform::UdpEndpoint{};
  // where was just reset, so the empty text leaves the default endpoint and nothing of an earlier
  // value survives.
  return text.empty() ? std::string() : platform::parse_endpoint(text, where);
}

namespace {

constexpr Option kOptions[] = {
    {"--call", true, "VELDORA_CALL"}, {"--locator", true, "VELDORA_LOCATOR"}, {"--dir"},
    {"--printer", true, "VELDORA_PRINTER"}, {"--wsjtx", true, "VELDORA_WSJTX", true}, {"--band"}, {"--prop"},
    {"--help", false}, {"-h", false}, {"--version", false},
};

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args, Env env) {
  ParseResult r;
  // With no room for operands a stray word is an error, and "--wsjtx 2238" takes the 2238 as its
  // value.
  const CommandLine line = read_command_line(args, kOptions, 0, env);
  if (line.error) {
    r.error = line.error->text();
    return r;
  }
  Options& o = r.options;
  o.help = line.has("--help") || line.has("-h");
  o.version = line.has("--version");
  const Setting &call = line.setting("--call"), &locator = line.setting("--locator"), &dir = line.setting("--dir"),
                &printer = line.setting("--printer");
  o.call = upper_ascii(call.value);
  o.locator = upper_ascii(locator.value);
  o.dir = dir.value;
  o.printer = printer.value;
  // An absent --dir has an empty value too; given() tells it from "--dir=", which is refused.
  if (dir.value.empty() && dir.given()) r.error = dir.problem("the data directory must be named");
  else if (auto e = call.problem(check_call(o.call)); !e.empty()) r.error = e;
  else if (!o.locator.empty()) r.error = locator.problem(check_locator(o.locator));
  // From here on each check waits for an empty error, so that a later one cannot overwrite the
  // first problem.
  if (r.error.empty() && printer.given()) r.error = printer.problem(platform::PrinterTarget::problem(o.printer));
  if (const Setting& w = line.setting("--wsjtx"); r.error.empty() && w.given()) {
    // Must exist before the check writes into it. It stays unset when neither the option nor its
    // variable was given.
    o.wsjtx.emplace();
    r.error = w.problem(check_wsjtx(w.value, *o.wsjtx));
  }
  if (const Setting& b = line.setting("--band"); r.error.empty() && b.given()) r.error = b.problem(check_band(b.value, o.band));
  if (const Setting& p = line.setting("--prop"); r.error.empty() && p.given()) r.error = p.problem(check_prop(p.value, o.prop));
  return r;
}

}  // namespace veldora::cli
