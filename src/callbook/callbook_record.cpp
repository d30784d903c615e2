#include "callbook/callbook_record.h"

#include <vector>

#include "log/record_fields.h"
#include "schema/tables.h"

namespace veldora::callbook {

std::size_t field_width(std::string_view name) {
  for (const auto& f : schema::kCallbook.fields)
    if (f.name == name) return static_cast<std::size_t>(f.len);
  return 0;
}

std::string fit(std::string_view text, std::string_view field) { return logbook::fit(text, field_width(field)); }

void CB_LESE_SA(const table::Table& t, state::Globals& G) {
  G.M_WAE = fit(t.view("WAE"), "WAE");
  G.M_LOCNEU = fit(t.view("LOCNEU"), "LOCNEU");
  G.M_LOC = fit(t.view("LOC"), "LOC");
  G.M_QRV2MS = fit(t.view("QRV2MS"), "QRV2MS");
  G.M_QRV6 = fit(t.view("QRV6"), "QRV6");
}

void CB_LOESCHE(state::Globals& G) {
  G.M_WAE = fit("", "WAE");
  G.M_LOC = fit("", "LOC");
  G.M_LOCNEU = fit("", "LOCNEU");
  G.M_QRV2MS = fit("", "QRV2MS");
  G.M_QRV6 = fit("", "QRV6");
}

namespace {

std::vector<table::FieldValue> entry_fields(const state::Globals& G) {
  return {{"CALL", G.M_CALL},     {"WAE", G.M_WAE},       {"LOCNEU", G.M_LOCNEU},
          {"LOC", G.M_LOC},       {"QRV2MS", G.M_QRV2MS}, {"QRV6", G.M_QRV6}};
}

}  // namespace

void store_entry(table::Table& t, const state::Globals& G) { t.replace_fields(entry_fields(G)); }
void append_entry(table::Table& t, const state::Globals& G) { t.append(entry_fields(G)); }

}  // namespace veldora::callbook
