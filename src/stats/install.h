// The statistics file: the install step that builds STAT.DAT, its indexes
// WAE.STA and LOC.STA and the contest file STAT_KON.DAT from the log.
//
// The install step writes every new file under a name of its own (the stem
// with ".NEW") and puts them in place of the old statistics, each by a
// rename, only when all of them are complete, so an interrupted install
// leaves every file old or new, and none missing. It refuses to run without an own locator, since every
// distance is measured from it. A call record farther than 4000 km is
// shown as a notice ("invalid Locator: ") and stays in the statistics:
// EME, F2 and many sporadic-E contacts lie beyond.
#pragma once

#include <optional>
#include <string>

#include "state/context.h"

namespace veldora::stats {

// True when CALLS.DAT and CALLS.QSO exist; builds CALL.IDX when missing.
bool open_statistics(state::Context& cx);
// The install dialogue: the year (0 for all years), when the operator
// confirmed it with "sure ?".
std::optional<int> ask_install_year(state::Context& cx);
// The empty STAT.TMP, made from the structure table TEMP.DAT, left open in
// the current area.
void create_statistics_work_table(state::Context& cx);
// Country and locator of the call record's call from the call table open
// in area 1 (with CALL.IDX controlling) into the record's country and
// locator; blanks when not found.
bool look_up_country_and_locator(state::Context& cx);
// The install step (menu item INSTALL).
void install_statistics(state::Context& cx);
// Builds the contest file `target` from the statistics file `source`; the
// number of its records. Uses the current area.
int build_contest_file(state::Context& cx, const std::string& source, const std::string& target);

// The name under which the install step builds a file before it replaces it.
std::string new_name(const std::string& file);

}  // namespace veldora::stats
