// The screen program's command line: settings the operator supplies at start.
//
// The own call sign and a preset own locator come from --call and
// --locator, or from VELDORA_CALL and VELDORA_LOCATOR, the option winning;
// the printer target likewise from --printer or VELDORA_PRINTER, and where
// to hear WSJT-X from --wsjtx or VELDORA_WSJTX (--wsjtx alone: port 2237
// on 127.0.0.1), with --band and --prop for the QSOs heard. Every
// option is written "--option value" or "--option=value"; an environment
// variable set to the empty text counts as not set. A wrong value is named
// in the message as it was given ("VELDORA_LOCATOR=JN58: ...").
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "cli/command_line.h"

namespace veldora::cli {

struct Options : app::StartOptions {
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // one line naming what is wrong; empty when all is well
};

// args without the program name; env looks up an environment variable.
ParseResult parse_options(const std::vector<std::string>& args, Env env);

// "" when the own call sign is usable, else what is wrong with it.
std::string check_call(const std::string& call);
// "" for a usable own locator (6 characters in capitals, less than 3500 km
// from JN48OS), else what is wrong with it.
std::string check_locator(const std::string& loc);

// The values of the ADIF import's options, shared by the commands that
// take QSOs from outside: "" and the value as the log uses it, or what is
// wrong ("not an ADIF band: 2X (2m, 70cm, 6m ...)").
std::string check_band(const std::string& text, std::string& band);
std::string check_prop(const std::string& text, std::string& prop);
// "[ADDRESS:]PORT" of --wsjtx: "" and the endpoint (text "" for the
// default), or what is wrong.
std::string check_wsjtx(const std::string& text, platform::UdpEndpoint& where);

}  // namespace veldora::cli
