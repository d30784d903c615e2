// What the statistics screens share: the test for the statistics file, the
// key help under the lists, and the printed reports' header lines.
#pragma once

#include <string>
#include <vector>

#include "state/context.h"
#include "table/table.h"

namespace veldora::stats {

// The whole screen of a statistics item: saved on entry, cleared with the
// statistics frame drawn, and put back when the item ends. `ready` is false,
// after the operator was told to install one, when there is no statistics
// file.
class StatScreen {
 public:
  explicit StatScreen(state::Context& cx);
  ~StatScreen();
  StatScreen(const StatScreen&) = delete;
  StatScreen& operator=(const StatScreen&) = delete;
  bool ready() const { return ready_; }

 private:
  ui::Console& con_;
  ui::SavedScreen saved_;
  bool ready_;
};

// False, after telling the operator to install one, when there is no
// statistics file.
bool have_stat_file(state::Context& cx);

// Opens a statistics table (STAT.DAT or the contest file, or any table of
// their fields) in the current area with these indexes, missing ones
// built; one without the statistics' fields is an open error.
void use_stat_table(state::Context& cx, const std::string& file, const std::vector<table::IndexFile>& indexes = {});
// Opens the statistics file in the order of `index`, building the index
// first when its file is missing.
void use_stat_in_order(state::Context& cx, const table::IndexFile& index);
// Opens the statistics file for a pass over all its records in any order:
// without `index`, which is built first only when its file is missing.
void use_stat_counted(state::Context& cx, const table::IndexFile& index);

// The key help under a scrolling list: 24 blanks, the arrows, then `tail`.
void list_help(ui::Console& con, const std::string& tail);

// The six header lines of a printed report: a line of `width` "=", the
// title, the "=" line again, an empty line, the column titles and a line
// of `rule` "-".
std::vector<std::string> report_header(int width, const std::string& title, const std::string& columns, int rule);

// Sends a finished report to the printer, when there is one.
void finish_report(state::Context& cx);

}  // namespace veldora::stats
