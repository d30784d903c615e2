/*
 * Moves the log's call and QSO fields between a table's current record and plain values, one named
 * field at a time. Each reader has a matching writer, so a field added to a struct belongs in
 * both.
 */
#include "log/call_record.h"

namespace veldora::logbook {

CallRecord read_call(const table::Table& t) {
  // The values are matched by position, so they must stand in CallRecord's member order.
  return {t.text("WAE"),  t.text("CALL"), t.text("NAME"), t.text("LOC"), t.date("DATUM"),
          t.text("MODE"), t.text("PROP"), t.text("DOK"),  t.text("QSL")};
}

QsoRecord read_qso(const table::Table& t) { return {t.text("CALL"), t.date("DATUM"), t.text("MODE"), t.text("PROP")}; }

void write_call(table::Table& t, const CallRecord& r) {
  t.replace("WAE", r.WAE);
  t.replace("CALL", r.CALL);
  t.replace("NAME", r.NAME);
  t.replace("LOC", r.LOC);
  t.replace("DATUM", r.DATUM);
  t.replace("MODE", r.MODE);
  t.replace("PROP", r.PROP);
  t.replace("DOK", r.DOK);
  t.replace("QSL", r.QSL);
}

void write_qso(table::Table& t, const QsoRecord& r) {
  t.replace("CALL", r.CALL);
  t.replace("DATUM", r.DATUM);
  t.replace("MODE", r.MODE);
  t.replace("PROP", r.PROP);
}

}  // namespace veldora::logbook
