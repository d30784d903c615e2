/*
 * Turns the stored sort name into a mode and back, gives the index files and panel text for a
 * mode, and builds the test text for a chosen condition. The sort names and panel texts come from
 * one table, so a name written by indexset_of reads back through sort_mode as the same mode.
 * Nothing here holds state.
 */
#include "log/selection_state.h"

#include <cctype>
#include <cstring>

#include "log/record_fields.h"
#include "schema/tables.h"
#include "table/site.h"

namespace veldora::logbook {

namespace {

struct SortInfo {
  SortMode mode;
  const char* name;
  const char* panel;
};
// Keep the rows in the order of SortMode: info() finds a row by mode minus 1, because the enum
// starts at 1, so DATE (3) reads row 2.
constexpr SortInfo kSorts[] = {{SortMode::NONE, "NONE", "NONE  "},
                               {SortMode::CALL, "CALL", "RUFZEICHEN "},
                               {SortMode::DATE, "DATE", "DATE       "},
                               {SortMode::LOCATOR, "LOCATOR", "LOCATOR    "},
                               {SortMode::AWARD_INFO, "AWARD-INFO", "DOK        "}};

const SortInfo& info(SortMode m) { return kSorts[static_cast<int>(m) - 1]; }


}  // namespace


SortMode sort_mode(std::string_view sort) {
  for (const auto& s : kSorts)
    if (trimmed(sort) == s.name) return s.mode;
  // The blank start value and unknown names both end as NONE.
  return SortMode::NONE;
}

std::string indexset_of(SortMode m) { return info(m).name; }

std::vector<table::IndexFile> sort_indexes(SortMode m) {
  switch (m) {
    case SortMode::NONE: return {};
    case SortMode::CALL: return {schema::kWaeIndex};
    case SortMode::DATE: return {schema::kDatumIndex, schema::kWaeIndex};
    case SortMode::LOCATOR: return {schema::kLocIndex, schema::kWaeIndex};
    case SortMode::AWARD_INFO: return {schema::kDokIndex, schema::kWaeIndex};
  }
  return {};
}

std::string sort_panel_text(SortMode m) { return info(m).panel; }

std::string condition_text(Condition kind, std::string_view value, Date date) {
  const std::string_view v = trimmed(value);
  switch (kind) {
    case Condition::NONE: return " ";
    case Condition::WAE: return test_text("WAE", "=", v);
    case Condition::CALL: return test_text("CALL", "=", v);
    case Condition::DATE_BEFORE: return test_text("DATUM", "<", date.ymd());
    case Condition::DATE_AFTER: return test_text("DATUM", ">", date.ymd());
    case Condition::LOCATOR: return test_text("LOC", "=", v);
    case Condition::PROPAGATION: return test_text("PROP", "=", v);
    case Condition::AWARD_INFO: return test_text("DOK", "=", v);
    // Only an upper-case Y tests for the mark; N, like any other value, tests for three blanks,
    // the mark's width.
    case Condition::QSL_CARD: return test_text("QSL", "=", v == "Y" ? "QSL" : "   ");
  }
  return " ";
}

std::string locator_sort_text() { return test_text("LOC", "<>", "      "); }



}  // namespace veldora::logbook
