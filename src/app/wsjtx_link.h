// The screen program and the digital programs: what WSJT-X and JTDX
// announce (with --wsjtx), and what `veldora listen` left in the inbox,
// goes into the log between the operator's keys.
//
// At every wait the datagrams waiting are read and their QSOs kept in the
// inbox at once. The log is written only at a quiet wait (the menus, the
// call field between calls, never under a form or in a hot-key step): the
// call field's worked-calls table is closed for it and opened again, so
// that the call typed next is found. What went in is told in a note on the
// message line ("2 QSOs logged from WSJT-X: SP4XYZ, OH6XYZ") that stands
// until the next key. A failure of the log is told the same way; the QSOs
// wait in the inbox for the next try.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "log/wsjtx/inbox_drain.h"
#include "log/wsjtx/receiver.h"
#include "platform/udp_socket.h"
#include "table/work_areas.h"
#include "ui/console.h"

namespace veldora::app {

class WsjtxLink {
 public:
  // socket: where to hear, or nullptr for the inbox alone. band and prop
  // as `veldora adif import` takes them, for the QSOs heard.
  WsjtxLink(table::WorkAreas& db, std::unique_ptr<platform::UdpSocket> socket, const std::string& band,
            const std::string& prop);

  // What the console runs between keys (ui::Console::set_idle).
  ui::IdleWork idle_work();

 private:
  void idle(ui::Console& con);
  void note(ui::Console& con, const std::string& text);

  table::WorkAreas& db_;
  std::unique_ptr<platform::UdpSocket> socket_;
  std::unique_ptr<wsjtx::Receiver> receiver_;
  wsjtx::InboxDrain drain_;
  std::string issues_;  // what was heard amiss since the last note
  long malformed_ = 0;
};

// The note of a drain: what went in, what was in the log already, what
// was not logged; issues after it. At most 74 characters.
std::string wsjtx_note(const wsjtx::Drained& d, const std::string& issues);

// A steady clock in milliseconds, for the drain's waits.
std::int64_t steady_ms();

}  // namespace veldora::app
