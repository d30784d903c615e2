// What every screen routine works with: the parts of the session, the
// console (screen and keyboard), the table work areas, the printer and
// the statistics' state.
#pragma once

#include "state/session.h"
#include "ui/console.h"

namespace veldora::table {
class WorkAreas;
}
namespace veldora::platform {
class Printer;
}
namespace veldora::stats {
struct StatisticsState;
}

namespace veldora::state {

struct Context {
  Station& station;
  CallRecord& record;
  NextQso& next_qso;
  LogSelection& log_selection;
  CallbookSelection& callbook_selection;
  MenuMemory& menus;
  ui::Colors& startup_colors;
  ui::Console& con;
  table::WorkAreas* db = nullptr;
  platform::Printer* printer = nullptr;
  stats::StatisticsState* statistics = nullptr;
};

// The context of a session on a console. The work areas' and the
// printer's error reports then name the console's routine, and the
// start-up colours are those the console has now.
Context make_context(Session& session, ui::Console& con, table::WorkAreas* db = nullptr,
                     platform::Printer* printer = nullptr, stats::StatisticsState* statistics = nullptr);

}  // namespace veldora::state
