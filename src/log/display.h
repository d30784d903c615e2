// The browse of the selected calls (log menu item OUTPUT).
//
// CALLS.DAT is opened with the index files of the sort mode and the active
// test as its filter, shown read-only over the whole screen, and closed
// again; the screen is put back as it was found.
#pragma once

#include "state/context.h"

namespace veldora::logbook {

void browse_log(state::Context& cx);

}  // namespace veldora::logbook
