#include "log/adif/adif_values.h"

#include <charconv>

#include "log/adif/adif_text.h"
#include "schema/value_rules.h"
#include "table/field.h"

namespace veldora::adif {

namespace {

struct PropPair {
  std::string_view log, adif;
};
constexpr PropPair kProps[] = {{"TR", "TR"}, {"AU", "AUR"}, {"ES", "ES"}, {"MS", "MS"},
                               {"F2", "F2"}, {"EM", "EME"}, {"AE", "AUE"}};

constexpr std::string_view kPropModes[] = {"AS",  "AUE", "AUR", "BS",  "ECH", "EME", "ES",  "F2",  "FAI", "GWAVE",
                                           "INTERNET", "ION", "IRL", "LOS", "MS",  "RPT", "RS",  "SAT", "TEP", "TR"};

struct Band {
  std::string_view name;
  double low, high;  // MHz, inclusive
};
constexpr Band kBands[] = {
    {"2190m", 0.1357, 0.1378},   {"630m", 0.472, 0.479},      {"560m", 0.501, 0.504},      {"160m", 1.8, 2.0},
    {"80m", 3.5, 4.0},           {"60m", 5.06, 5.45},         {"40m", 7.0, 7.3},           {"30m", 10.1, 10.15},
    {"20m", 14.0, 14.35},        {"17m", 18.068, 18.168},     {"15m", 21.0, 21.45},        {"12m", 24.89, 24.99},
    {"10m", 28.0, 29.7},         {"8m", 40.0, 45.0},          {"6m", 50.0, 54.0},          {"5m", 54.000001, 69.9},
    {"4m", 70.0, 71.0},          {"2m", 144.0, 148.0},        {"1.25m", 222.0, 225.0},     {"70cm", 420.0, 450.0},
    {"33cm", 902.0, 928.0},      {"23cm", 1240.0, 1300.0},    {"13cm", 2300.0, 2450.0},    {"9cm", 3300.0, 3500.0},
    {"6cm", 5650.0, 5925.0},     {"3cm", 10000.0, 10500.0},   {"1.25cm", 24000.0, 24250.0}, {"6mm", 47000.0, 47200.0},
    {"4mm", 75500.0, 81000.0},   {"2.5mm", 119980.0, 123000.0}, {"2mm", 134000.0, 149000.0}, {"1mm", 241000.0, 250000.0},
    {"submm", 300000.0, 7500000.0},
};

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (table::upper_ascii(a[i]) != table::upper_ascii(b[i])) return false;
  return true;
}

}  // namespace

std::optional<std::string_view> prop_mode_of(std::string_view log_prop) {
  log_prop = trim(log_prop);
  for (const PropPair& p : kProps)
    if (p.log == log_prop) return p.adif;
  return std::nullopt;
}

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

bool is_log_mode(std::string_view mode) {
  return schema::valid_mode(trim(mode));
}

bool is_log_prop(std::string_view prop) { return prop_mode_of(prop).has_value(); }

std::string parse_mode_map(std::string_view text, ModeMap& out) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t eq = pair.find('=');
    const std::string from = table::upper_ascii(trim(pair.substr(0, eq)));
    const std::string to = eq == std::string_view::npos ? "" : table::upper_ascii(trim(pair.substr(eq + 1)));
    if (from.empty() || eq == std::string_view::npos) return "mode map entry is not FROM=TO: " + std::string(pair);
    if (!is_log_mode(to)) return "mode map entry " + std::string(pair) + ": the log's modes are SSB, CW and FM";
    out[from] = to;
  }
  return {};
}

std::optional<std::string> log_mode_of(std::string_view mode, std::string_view submode, const ModeMap& map) {
  const std::string m = table::upper_ascii(trim(mode));
  const std::string s = table::upper_ascii(trim(submode));
  if (!s.empty())
    if (auto i = map.find(s); i != map.end()) return i->second;
  if (auto i = map.find(m); i != map.end()) return i->second;
  if (m == "SSB" || m == "USB" || m == "LSB") return "SSB";
  if (m == "CW" || m == "FM") return m;
  return std::nullopt;
}

std::optional<std::string_view> band_named(std::string_view name) {
  name = trim(name);
  for (const Band& b : kBands)
    if (same_letters(b.name, name)) return b.name;
  return std::nullopt;
}

std::optional<std::string_view> band_of_freq(std::string_view mhz) {
  mhz = trim(mhz);
  double f = 0;
  const auto [end, ec] = std::from_chars(mhz.data(), mhz.data() + mhz.size(), f);
  if (ec != std::errc() || end != mhz.data() + mhz.size()) return std::nullopt;
  for (const Band& b : kBands)
    if (f >= b.low && f <= b.high) return b.name;
  return std::nullopt;
}

}  // namespace veldora::adif
