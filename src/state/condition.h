// The condition texts the selections hold: the log's test and the
// callbook's filter, over the fields of their table.
//
// A condition text is blank when no test is active, or one of
//   FIELD='value'   the field begins with value (the program's text =)
//   FIELD<>'value'  it does not
//   FIELD<'YYYYMMDD', FIELD>'YYYYMMDD'   a date field before / after
//   FIELD$'value'   value occurs somewhere in the field (an empty one nowhere)
// The value is everything between the first quote after the operator and
// the last character, which must be a quote: typed text put there by
// test_text stays data, whatever quotes or operators it holds. The text is
// compiled against the open table, so fields are found by name and every
// record costs one comparison of stored bytes.
#pragma once

#include <string>
#include <string_view>

#include "table/table.h"

namespace veldora::state {

// True for a blank condition text: every record passes.
bool no_test(std::string_view test);

// The test of `op` ("=", "<>", "<", ">", "$") between a field and a value.
std::string test_text(std::string_view field, std::string_view op, std::string_view value);

// The filter for a condition text on table t; no filter for a blank text.
// A text that does not parse is an expression error; a field t lacks is an
// undefined identifier.
table::Filter compile_test(std::string_view test, const table::Table& t, const table::Site& site);

}  // namespace veldora::state
