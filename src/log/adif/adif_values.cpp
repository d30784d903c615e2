/*
 * Translates propagation and mode values between the log's codes and ADIF, and parses the
 * operator's mode map. Propagation uses one pair table in both directions, while modes come from
 * the schema's mode table. When reading, log_mode_of lets the map filled by parse_mode_map
 * override that table.
 */
#include "log/adif/adif_values.h"

#include "base/text.h"
#include "log/adif/adif_text.h"
#include "schema/qso_modes.h"
#include "schema/value_rules.h"
#include "table/field.h"

namespace veldora::adif {

namespace {

struct PropPair {
  std::string_view log, adif;
};
constexpr PropPair kProps[] = {{"TR", "TR"}, {"AU", "AUR"}, {"ES", "ES"}, {"MS", "MS"},
                               {"F2", "F2"}, {"EM", "EME"}, {"AE", "AUE"}};

// Wider than kProps: SAT is a member here, yet log_prop_of finds no log code for it.
constexpr std::string_view kPropModes[] = {"AS",  "AUE", "AUR", "BS",  "ECH", "EME", "ES",  "F2",  "FAI", "GWAVE",
                                           "INTERNET", "ION", "IRL", "LOS", "MS",  "RPT", "RS",  "SAT", "TEP", "TR"};

}  // namespace

std::optional<std::string_view> prop_mode_of(std::string_view log_prop) {
  log_prop = trim(log_prop);
  for (const PropPair& p : kProps)
    if (p.log == log_prop) return p.adif;
  return std::nullopt;
}

// The case of the input does not matter: " eme " gives EM. The view returned points into the
// constant table, not into the argument.
std::optional<std::string_view> log_prop_of(std::string_view prop_mode) {
  prop_mode = trim(prop_mode);
  for (const PropPair& p : kProps)
    if (same_letters(p.adif, prop_mode)) return p.log;
  return std::nullopt;
}

bool is_prop_mode(std::string_view prop_mode) {
  for (std::string_view m : kPropModes)
    if (same_letters(m, trim(prop_mode))) return true;
  return false;
}

std::optional<AdifMode> adif_mode_of(std::string_view log_mode) {
  // This check comes first because the pointer found next is dereferenced without a test.
  if (!schema::valid_mode(trim(log_mode))) return std::nullopt;
  const schema::QsoMode* m = schema::find_qso_mode(log_mode);
  return AdifMode{m->adif_mode, m->adif_submode};
}

// Entries are stored as they are parsed, so those before a refused one remain in out. A repeated
// FROM takes the last TO. One trailing comma is accepted, but an empty entry between two commas is
// refused.
std::string parse_mode_map(std::string_view text, ModeMap& out) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t eq = pair.find('=');
    const std::string from = table::upper_ascii(trim(pair.substr(0, eq)));
    const std::string to = eq == std::string_view::npos ? "" : table::upper_ascii(trim(pair.substr(eq + 1)));
    if (from.empty() || eq == std::string_view::npos) return "mode map entry is not FROM=TO: " + std::string(pair);
    const schema::QsoMode* code = nullptr;
    for (const schema::QsoMode& m : schema::qso_modes())
      if (m.code == to || m.name == to) code = &m;
    if (!code) {
      std::string codes;
      for (const schema::QsoMode& m : schema::qso_modes()) codes += (codes.empty() ? "" : " ") + std::string(m.code);
      return "mode map entry " + std::string(pair) + ": TO is none of the log's modes (" + codes + ")";
    }
    // A TO given as a mode's name is stored as that mode's code, so lookups return codes.
    out[from] = std::string(code->code);
  }
  return {};
}

std::optional<std::string> log_mode_of(std::string_view mode, std::string_view submode, const ModeMap& map) {
  const std::string m = table::upper_ascii(trim(mode));
  const std::string s = table::upper_ascii(trim(submode));
  if (!s.empty())
    if (auto i = map.find(s); i != map.end()) return i->second;
  if (auto i = map.find(m); i != map.end()) return i->second;
  if (auto code = schema::mode_of_adif(m, s)) return std::string(*code);
  return std::nullopt;
}

}  // namespace veldora::adif
