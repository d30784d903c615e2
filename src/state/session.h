// Everything the program keeps for the whole run, in its named parts. The
// program holds one Session; every screen reaches the parts through the
// context (state/context.h).
#pragma once

#include "state/call_record.h"
#include "state/callbook_selection.h"
#include "state/log_selection.h"
#include "state/menu_memory.h"
#include "state/next_qso.h"
#include "state/station.h"
#include "ui/color.h"

namespace veldora::state {

struct Session {
  Station station;
  CallRecord record;
  NextQso next_qso;
  LogSelection log_selection;
  CallbookSelection callbook_selection;
  MenuMemory menus;
  // The colours in force when the program started: put back before it ends
  // and when a subsystem cannot be entered.
  ui::Colors startup_colors;
};

}  // namespace veldora::state
