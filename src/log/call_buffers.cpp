#include "log/call_buffers.h"

namespace veldora::logbook {

void load_call(const table::Table& t, state::Globals& G) {
  G.M_WAE = t.text("WAE");
  G.M_CALL = t.text("CALL");
  G.M_NAME = t.text("NAME");
  G.M_LOC = t.text("LOC");
  G.M_DATUM = t.date("DATUM");
  G.M_MODE = t.text("MODE");
  G.M_PROP = t.text("PROP");
  G.M_DOK = t.text("DOK");
  G.M_QSL = t.view("QSL") == "QSL" ? "Y" : "N";
}

void store_call(table::Table& t, const state::Globals& G) {
  t.replace("CALL", G.M_CALL);
  t.replace("WAE", G.M_WAE);
  t.replace("NAME", G.M_NAME);
  t.replace("LOC", G.M_LOC);
  t.replace("DATUM", G.M_DATUM);
  t.replace("MODE", G.M_MODE);
  t.replace("PROP", G.M_PROP);
  t.replace("DOK", G.M_DOK);
  t.replace("QSL", G.M_QSL == "Y" ? "QSL" : "   ");
}

void load_qso(const table::Table& t, state::Globals& G) {
  G.M_CALL = t.text("CALL");
  G.M_DATUM = t.date("DATUM");
  G.M_MODE = t.text("MODE");
  G.M_PROP = t.text("PROP");
}

void store_qso(table::Table& t, const state::Globals& G) {
  t.replace("CALL", G.M_CALL);
  t.replace("DATUM", G.M_DATUM);
  t.replace("MODE", G.M_MODE);
  t.replace("PROP", G.M_PROP);
}

void append_call(table::Table& t, const state::Globals& G) {
  t.append_filled([&] { store_call(t, G); });
}

void append_qso(table::Table& t, const state::Globals& G) {
  t.append_filled([&] { store_qso(t, G); });
}

}  // namespace veldora::logbook
