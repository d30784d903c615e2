// `veldora listen`: hears WSJT-X and JTDX when the screen program does not
// run, and writes their QSOs into the log at once.
//
// Each QSO goes into the inbox first (log/wsjtx/receiver.h). Then the
// data directory's lock is taken for the moment of writing the inbox's new
// QSOs into the log, and let go again, so that the screen program or a
// command can start meanwhile; while another VELDORA holds the directory
// the QSOs wait in the inbox, and that program writes them (the screen
// program looks at the inbox between keys). The inbox is drained when
// listen starts, too. Ctrl-C, SIGTERM and SIGHUP end it between two steps,
// with a summary.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/udp_socket.h"

namespace veldora::app {

struct ListenOptions {
  std::string dir;  // the data directory, "" for the current one
  platform::UdpEndpoint where;
  std::string band = "2m";
  std::string prop;  // a log code for QSOs without PROP_MODE, or ""
};

// One line per event on out, failures on err; returns the exit status: 0
// when stopped, 2 (after one line) when it cannot start.
int run_listen(const ListenOptions& o, std::ostream& out, std::ostream& err);

}  // namespace veldora::app
