// The log's selection as the session holds it (state::LogSelection): the
// sort mode in `sort` and the active test in `test`.
//
// `sort` holds the sort mode's name ("NONE", "CALL", "DATE", "LOCATOR",
// "AWARD-INFO"; the start value " " counts as NONE). `test` holds the
// test as a condition text over the call record's fields (state/condition.h),
// blank when no test is active.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "state/condition.h"
#include "table/table.h"

namespace veldora::logbook {

// --- sort modes, numbered as the sort menu lists them
enum class SortMode { NONE = 1, CALL, DATE, LOCATOR, AWARD_INFO };

SortMode sort_mode(std::string_view sort);
std::string indexset_of(SortMode m);
// The index files the browse opens, the first giving the order.
std::vector<table::IndexFile> sort_indexes(SortMode m);
// The panel's text for the mode ("RUFZEICHEN " for CALL).
std::string sort_panel_text(SortMode m);

// --- conditions, numbered as the condition menu lists them (condition-kind)
enum class Condition { NONE = 1, WAE, CALL, DATE_BEFORE, DATE_AFTER, LOCATOR, PROPAGATION, AWARD_INFO, QSL_CARD };

// The test a confirmed condition stands for. A text value counts without
// its trailing blanks (so an empty one passes every record); QSL_CARD takes
// "Y" or "N". NONE gives the blank text.
std::string condition_text(Condition kind, std::string_view value, Date date);
// Only call records with a locator: what choosing the LOCATOR sort sets.
std::string locator_sort_text();


using state::compile_test;
using state::no_test;
using state::test_text;

}  // namespace veldora::logbook
