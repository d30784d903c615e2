/*
 * Finds the country code for a new call by trying ever shorter beginnings of it in the prefix
 * table, and proposes the result to the form.
 */
#include "log/call_to_wa.h"

#include <string>

#include "schema/tables.h"
#include "state/work_area.h"
#include "table/work_areas.h"
#include "ui/keys.h"

namespace veldora::logbook {

std::string prefix_code(state::Context& cx) {
  table::WorkAreas& db = *cx.db;
  std::string code = "    ";
  std::string call = cx.record.call;
  call.resize(10, ' ');
  cx.con.where.line = 3;
  state::InArea prefixes(db, state::lookup_area, schema::kPrefix.file, {schema::kPrefixIndex});
  for (size_t len = 6; len >= 1; --len) {
    if (db.seek(call.substr(0, len))) {
      code = db.text("DXCC").substr(0, 4);
      code.resize(4, ' ');
      break;
    }
  }
  // The "?" row has already ended the search, so a shorter prefix that does carry a code is not
  // tried.
  if (code[0] == '?') code = "    ";
  prefixes.close();
  return code;
}

void wae_from_prefix(state::Context& cx) {
  ui::Proc proc(cx.con, "CALL_TO_WA");
  const std::string code = prefix_code(cx);
  cx.record.wae = code;
  if (code != "    ") cx.con.stuff(key::Enter);
}

}  // namespace veldora::logbook
