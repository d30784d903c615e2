// The work areas as the program's screens use them, and a guard that
// makes one current for a scope.
//
// While a call is on the log's screen its record is current in the log
// area; every lookup (callbook, prefix table, QSO table, friends' list,
// own square file) opens its table in the lookup area and closes it again,
// and the friends' square files go in the third area.
#pragma once

#include <string>
#include <vector>

#include "table/work_areas.h"
#include "ui/console.h"

namespace veldora::state {

enum Area : int { log_area = 1, lookup_area = 2, third_area = 3 };

// Makes `area` current, optionally opening a table there, and makes the
// area that was current before current again on every exit from the
// scope, by return or by throw. Closing the table is a step of its own,
// close(), because closing writes and may fail with a report.
class InArea {
 public:
  InArea(table::WorkAreas& db, Area area) : db_(db), area_(area), previous_(db.selected()) { db.select(area); }
  InArea(table::WorkAreas& db, Area area, const std::string& file, const std::vector<table::IndexFile>& indexes = {})
      : InArea(db, area) {
    db.use(file, indexes);
  }
  ~InArea() { db_.select(previous_); }
  InArea(const InArea&) = delete;
  InArea& operator=(const InArea&) = delete;

  // The table open in the area (nullptr when none).
  table::Table* table() { return db_.table(area_); }
  // Closes the area's table; the area stays current until the scope ends.
  void close() {
    db_.select(area_);
    db_.close();
  }

 private:
  table::WorkAreas& db_;
  Area area_;
  int previous_;
};

// Builds one index of the table open in the current area when its file is
// missing, with the notice the operator sees while it is built.
void build_missing_index(ui::Console& con, table::WorkAreas& db, const table::IndexFile& ix);

}  // namespace veldora::state
