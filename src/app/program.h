// The screen program as main() runs it when no command is named: the data
// directory, the terminal, the main program, and the way out (tables
// closed, terminal restored, report line on stderr).
#pragma once

#include <optional>
#include <string>

#include "platform/udp_socket.h"

namespace veldora::app {

// What the operator supplies at start, checked.
struct StartOptions {
  std::string call;     // own call sign in capitals, may be empty
  std::string locator;  // preset own locator in capitals (passed the own-locator test), may be empty
  std::string dir;      // data directory, empty: the current one
  std::string printer;  // printer target ("|command" or a file), empty: PRINTER.TXT
  // Where to hear WSJT-X and JTDX, or nothing; the QSOs heard, and those
  // `veldora listen` left in the inbox, go into the log.
  std::optional<platform::UdpEndpoint> wsjtx;
  std::string band = "2m";  // the band of the log, for the QSOs heard
  std::string prop;         // a log code for QSOs heard without PROP_MODE, or ""
};

// Returns the exit status.
int run_screen_program(const StartOptions& o);

}  // namespace veldora::app
