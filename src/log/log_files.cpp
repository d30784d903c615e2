/*
 * Gives the field layouts of the log tables as name, type, width and decimals, and tests for a
 * data file by its resolved name.
 */
#include "log/log_files.h"

namespace veldora::logbook {

std::vector<table::FieldDef> calls_fields() {
  return {{"WAE", 'C', 4, 0},   {"CALL", 'C', 10, 0}, {"NAME", 'C', 14, 0},
          {"LOC", 'C', 6, 0},   {"DATUM", 'D', 8, 0}, {"MODE", 'C', 3, 0},
          {"PROP", 'C', 2, 0},  {"DOK", 'C', 6, 0},   {"QSL", 'C', 3, 0}};
}

std::vector<table::FieldDef> qso_fields() {
  // These four fields have the same types and widths as in calls_fields().
  return {{"CALL", 'C', 10, 0}, {"DATUM", 'D', 8, 0}, {"MODE", 'C', 3, 0}, {"PROP", 'C', 2, 0}};
}

std::vector<table::FieldDef> prefix_fields() { return {{"PREFIX", 'C', 6, 0}, {"DXCC", 'C', 4, 0}}; }

bool file_exists(table::WorkAreas& db, const std::string& name) {
  table::FileSystem& fs = db.fs();
  return fs.exists(fs.resolve(name));
}

}  // namespace veldora::logbook
