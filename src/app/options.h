// The command line: settings the operator supplies at start.
//
// The own call sign and a preset own locator come from --call and
// --locator, or from VELDORA_CALL and VELDORA_LOCATOR (the option wins);
// the printer target likewise from --printer or VELDORA_PRINTER. Every
// option is written "--option value" or "--option=value"; an environment
// variable set to the empty text counts as not set. A wrong value is named
// in the message as it was given ("VELDORA_LOCATOR=JN58: ...").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veldora::app {

struct Options {
  std::string call;     // own call sign in capitals, may be empty
  std::string locator;  // preset own locator in capitals (passed the own-locator test), may be empty
  std::string dir;      // data directory, empty: the current one
  std::string printer;  // printer target ("|command" or a file), empty: PRINTER.TXT
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // one line naming what is wrong; empty when all is well
};

// args without the program name; env looks up an environment variable.
ParseResult parse_options(const std::vector<std::string>& args,
                          std::optional<std::string> (*env)(const char*));

std::string usage_text();
std::string version_text();
std::string version_number();  // "4.01"

// "" when the own call sign is usable, else what is wrong with it.
std::string check_call(const std::string& call);
// "" for a usable own locator (6 characters in capitals, less than 3500 km
// from JN48OS), else what is wrong with it.
std::string check_locator(const std::string& loc);

}  // namespace veldora::app
