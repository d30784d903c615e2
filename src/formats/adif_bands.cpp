/*
 * Finds the band for a name or a frequency by walking one constant table from the lowest row up
 * and giving the first that fits. Both lookups drop outer blanks first and return the table's own
 * spelling, a view of a string literal that stays valid for the whole run.
 */
#include "formats/adif_bands.h"

#include <charconv>

#include "base/text.h"

namespace veldora::formats::adif {

namespace {

// No two ranges overlap, although both limits belong to the band: 5m starts at 54.000001 so that
// 54.0 lies in 6m alone.
constexpr Band kBands[] = {
    {"2190m", 0.1357, 0.1378, false},    {"630m", 0.472, 0.479, false},       {"560m", 0.501, 0.504, false},
    {"160m", 1.8, 2.0, false},           {"80m", 3.5, 4.0, false},            {"60m", 5.06, 5.45, false},
    {"40m", 7.0, 7.3, false},            {"30m", 10.1, 10.15, false},         {"20m", 14.0, 14.35, false},
    {"17m", 18.068, 18.168, false},      {"15m", 21.0, 21.45, false},         {"12m", 24.89, 24.99, false},
    {"10m", 28.0, 29.7, false},          {"8m", 40.0, 45.0, false},           {"6m", 50.0, 54.0, true},
    {"5m", 54.000001, 69.9, false},      {"4m", 70.0, 71.0, true},            {"2m", 144.0, 148.0, true},
    {"1.25m", 222.0, 225.0, true},       {"70cm", 420.0, 450.0, true},        {"33cm", 902.0, 928.0, true},
    {"23cm", 1240.0, 1300.0, true},      {"13cm", 2300.0, 2450.0, true},      {"9cm", 3300.0, 3500.0, true},
    {"6cm", 5650.0, 5925.0, true},       {"3cm", 10000.0, 10500.0, true},     {"1.25cm", 24000.0, 24250.0, true},
    {"6mm", 47000.0, 47200.0, true},     {"4mm", 75500.0, 81000.0, true},     {"2.5mm", 119980.0, 123000.0, true},
    {"2mm", 134000.0, 149000.0, true},   {"1mm", 241000.0, 250000.0, true},   {"submm", 300000.0, 7500000.0, false},
};

// Other programs' values may carry blanks around them.
std::string_view without_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

std::span<const Band> bands() { return kBands; }

std::optional<std::string_view> band_named(std::string_view name) {
  name = without_blanks(name);
  for (const Band& b : kBands)
    if (same_letters(b.name, name)) return b.name;
  return std::nullopt;
}

std::optional<std::string_view> band_of_freq(std::string_view mhz) {
  mhz = without_blanks(mhz);
  double f = 0;
  const auto [end, ec] = std::from_chars(mhz.data(), mhz.data() + mhz.size(), f);
  // The number must fill the whole text: "144.300" goes on to the table, "144.3 MHz" and "144,3"
  // do not. "nan" and "inf" parse as numbers but lie in no range, as does 100, which falls between
  // 4m and 2m.
  if (ec != std::errc() || end != mhz.data() + mhz.size()) return std::nullopt;
  for (const Band& b : kBands)
    if (f >= b.low && f <= b.high) return b.name;
  return std::nullopt;
}

}  // namespace veldora::formats::adif
