/*
 * Moves the callbook fields between an open table and a CallbookRecord, looking each one up by
 * name and bringing what it loads or clears to the defined width.
 */
#include "callbook/callbook_record.h"

#include <vector>

#include "base/text.h"
#include "schema/tables.h"

namespace veldora::callbook {

std::size_t field_width(std::string_view name) {
  for (const auto& f : schema::kCallbook.fields)
    if (f.name == name) return static_cast<std::size_t>(f.len);
  // A name the definition does not have gives 0, and fit then cuts the text to nothing.
  return 0;
}

std::string fit(std::string_view text, std::string_view field) { return pad_or_cut(text, field_width(field)); }

void load_callbook_record(const table::Table& t, CallbookRecord& r) {
  r.wae = fit(t.view("WAE"), "WAE");
  r.ww_locator = fit(t.view("LOCNEU"), "LOCNEU");
  r.locator = fit(t.view("LOC"), "LOC");
  r.qrv_2m_ms = fit(t.view("QRV2MS"), "QRV2MS");
  r.qrv_6m = fit(t.view("QRV6"), "QRV6");
}

void clear_callbook_record(CallbookRecord& r) {
  r.wae = fit("", "WAE");
  r.locator = fit("", "LOC");
  r.ww_locator = fit("", "LOCNEU");
  r.qrv_2m_ms = fit("", "QRV2MS");
  r.qrv_6m = fit("", "QRV6");
}

namespace {

// The call goes out as it stands in `r`. Neither loading nor clearing sets it, so the caller fills
// it before storing or appending.
std::vector<table::FieldValue> entry_fields(const CallbookRecord& r) {
  return {{"CALL", r.call},   {"WAE", r.wae},          {"LOCNEU", r.ww_locator},
          {"LOC", r.locator}, {"QRV2MS", r.qrv_2m_ms}, {"QRV6", r.qrv_6m}};
}

}  // namespace

void store_entry(table::Table& t, const CallbookRecord& r) { t.replace_fields(entry_fields(r)); }
void append_entry(table::Table& t, const CallbookRecord& r) { t.append(entry_fields(r)); }

}  // namespace veldora::callbook
