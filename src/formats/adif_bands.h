// The bands of the ADIF enumeration with their frequency ranges in MHz,
// for every reader and writer of other programs' logs (ADIF's BAND and
// FREQ, the PBand of an EDI contest log). Names are compared without regard
// to case and handed out as the enumeration spells them ("2m", "70cm").
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace veldora::formats::adif {

struct Band {
  std::string_view name;
  double low, high;  // MHz, inclusive
  bool contest;      // a band of the VHF and microwave contests: 6 m to 1 mm, 5 m aside
};

// Every band of the enumeration, the lowest first.
std::span<const Band> bands();

// The enumeration's spelling of a band name (any case, blanks around it), or nullopt.
std::optional<std::string_view> band_named(std::string_view name);
// The band a frequency in MHz (ADIF number text) lies in, or nullopt.
std::optional<std::string_view> band_of_freq(std::string_view mhz);

}  // namespace veldora::formats::adif
