// How the log's values meet the ADIF enumerations.
//
// Propagation: each of the log's seven codes has one PROP_MODE value: AU is
// aurora AUR, EM moon bounce EME, AE aurora-E AUE, and TR, ES, MS and F2 keep
// their letters; the way back is the same table. Modes: the log knows
// SSB, CW and FM; USB and LSB (as MODE or as SUBMODE of SSB) are SSB, and
// any other mode reaches the log only through the operator's mode map.
// The bands are formats/adif_bands.h.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace veldora::adif {

// The PROP_MODE of a log code (blank-padded or not); nullopt for a code
// the log does not know.
std::optional<std::string_view> prop_mode_of(std::string_view log_prop);
// The log code of a PROP_MODE value, in any case; nullopt for one the log cannot hold.
std::optional<std::string_view> log_prop_of(std::string_view prop_mode);
// True for a member of the PROP_MODE enumeration (any case).
bool is_prop_mode(std::string_view prop_mode);
// True for "SSB", "CW", "FM" and the same blank-padded.
bool is_log_mode(std::string_view mode);
bool is_log_prop(std::string_view prop);

// FROM (in capitals, a MODE or SUBMODE) to a log mode.
using ModeMap = std::map<std::string, std::string, std::less<>>;
// Parses "FT8=CW,JT65=CW"; "" or the reason it is refused.
std::string parse_mode_map(std::string_view text, ModeMap& out);
// The log mode of an ADIF MODE and SUBMODE (any case): the map first
// (SUBMODE before MODE), then SSB/USB/LSB, CW and FM; nullopt otherwise.
std::optional<std::string> log_mode_of(std::string_view mode, std::string_view submode, const ModeMap& map);

}  // namespace veldora::adif
