// How the log's values meet the ADIF enumerations.
//
// Propagation: each of the log's seven codes has one PROP_MODE value: AU is
// aurora AUR, EM moon bounce EME, AE aurora-E AUE, and TR, ES, MS and F2 keep
// their letters; the way back is the same table. Modes: each code of the
// mode table (schema/qso_modes.h) goes out as its MODE and, for the modes
// ADIF files under MFSK, its SUBMODE, and comes back from those and the
// variants programs write; the operator's mode map names a code for a mode
// the table does not know, or another one for a mode it does. The bands
// are formats/adif_bands.h.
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
// The MODE and SUBMODE ("" for none) an export writes for a stored mode
// (blank-padded or not); nullopt for a text that is no code of the log.
struct AdifMode {
  std::string_view mode, submode;
};
std::optional<AdifMode> adif_mode_of(std::string_view log_mode);

// FROM (in capitals, a MODE or SUBMODE) to a log mode code.
using ModeMap = std::map<std::string, std::string, std::less<>>;
// Parses "PSK31=RTY,OLIVIA=RTTY": TO is a code of the mode table or the
// name of one of its modes (RTTY, MSK144); "" or the reason it is refused.
std::string parse_mode_map(std::string_view text, ModeMap& out);
// The log mode of an ADIF MODE and SUBMODE (any case): the map first
// (SUBMODE before MODE), then the mode table; nullopt otherwise.
std::optional<std::string> log_mode_of(std::string_view mode, std::string_view submode, const ModeMap& map);

}  // namespace veldora::adif
