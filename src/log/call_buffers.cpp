#include "log/call_buffers.h"

#include <vector>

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

namespace {

// The call record's fields from the buffers, as one record is written at once.
std::vector<table::FieldValue> call_fields(const state::Globals& G) {
  return {{"CALL", G.M_CALL}, {"WAE", G.M_WAE},     {"NAME", G.M_NAME},
          {"LOC", G.M_LOC},   {"DATUM", G.M_DATUM}, {"MODE", G.M_MODE},
          {"PROP", G.M_PROP}, {"DOK", G.M_DOK},     {"QSL", G.M_QSL == "Y" ? "QSL" : "   "}};
}

std::vector<table::FieldValue> qso_fields(const state::Globals& G) {
  return {{"CALL", G.M_CALL}, {"DATUM", G.M_DATUM}, {"MODE", G.M_MODE}, {"PROP", G.M_PROP}};
}

}  // namespace

void store_call(table::Table& t, const state::Globals& G) { t.replace_fields(call_fields(G)); }
void append_call(table::Table& t, const state::Globals& G) { t.append(call_fields(G)); }

void load_qso(const table::Table& t, state::Globals& G) {
  G.M_CALL = t.text("CALL");
  G.M_DATUM = t.date("DATUM");
  G.M_MODE = t.text("MODE");
  G.M_PROP = t.text("PROP");
}

void store_qso(table::Table& t, const state::Globals& G) { t.replace_fields(qso_fields(G)); }
void append_qso(table::Table& t, const state::Globals& G) { t.append(qso_fields(G)); }

}  // namespace veldora::logbook
