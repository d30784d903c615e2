// The browse of the selected callbook entries (callbook menu item OUTPUT).
//
// CALLBOOK.DAT is prepared, opened with the index of the sort mode and the
// filter in force, shown read-only in the body of the callbook frame with
// one column per field in the table's own order, then closed and put at
// rest again; the screen is put back as it was found.
#pragma once

#include "state/context.h"

namespace veldora::callbook {

void browse_callbook(state::Context& cx);

}  // namespace veldora::callbook
