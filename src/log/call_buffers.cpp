#include "log/call_buffers.h"

#include <vector>

namespace veldora::logbook {

void load_call(const table::Table& t, state::CallRecord& r) {
  r.wae = t.text("WAE");
  r.call = t.text("CALL");
  r.name = t.text("NAME");
  r.locator = t.text("LOC");
  r.date = t.date("DATUM");
  r.mode = t.text("MODE");
  r.prop = t.text("PROP");
  r.dok = t.text("DOK");
  r.qsl = t.view("QSL") == "QSL" ? "Y" : "N";
}

namespace {

// The call record's fields, as one record is written at once.
std::vector<table::FieldValue> call_fields(const state::CallRecord& r) {
  return {{"CALL", r.call},   {"WAE", r.wae},     {"NAME", r.name},
          {"LOC", r.locator}, {"DATUM", r.date},  {"MODE", r.mode},
          {"PROP", r.prop},   {"DOK", r.dok},     {"QSL", r.qsl == "Y" ? "QSL" : "   "}};
}

std::vector<table::FieldValue> qso_fields(const state::CallRecord& r) {
  return {{"CALL", r.call}, {"DATUM", r.date}, {"MODE", r.mode}, {"PROP", r.prop}};
}

}  // namespace

void store_call(table::Table& t, const state::CallRecord& r) { t.replace_fields(call_fields(r)); }
void append_call(table::Table& t, const state::CallRecord& r) { t.append(call_fields(r)); }

void load_qso(const table::Table& t, state::CallRecord& r) {
  r.call = t.text("CALL");
  r.date = t.date("DATUM");
  r.mode = t.text("MODE");
  r.prop = t.text("PROP");
}

void store_qso(table::Table& t, const state::CallRecord& r) { t.replace_fields(qso_fields(r)); }
void append_qso(table::Table& t, const state::CallRecord& r) { t.append(qso_fields(r)); }

}  // namespace veldora::logbook
