// The modes a QSO of the log may have.
//
// `MODE` is a 3-character field, blank-padded ("CW "): besides SSB, CW and
// FM it holds AM, RTTY and the digital modes of VHF DX, each under one
// 3-character code. Every code stands for exactly one ADIF MODE (with a
// SUBMODE where ADIF files the mode under MFSK), which is what an export
// writes; reading ADIF maps a MODE and SUBMODE back to the code, taking the
// variants a program may write (USB and LSB for SSB, JT65B for JT65, FT4
// written as a MODE of its own by older programs).
//
// The statistics count a QSO under CW, under SSB, or only in the all-modes
// figures; a stored mode beginning "CW" is CW and one beginning "SSB" is
// SSB, as the statistics have always compared them, and no other code
// begins that way.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace veldora::schema {

enum class ModeClass { cw, ssb, other };

struct QsoMode {
  std::string_view code;          // as stored, without its padding
  std::string_view name;          // as operators call it ("MSK144")
  std::string_view adif_mode;     // the ADIF MODE an export writes
  std::string_view adif_submode;  // the ADIF SUBMODE, or "" for none
};

// Every mode of the log, in the order the README lists them.
std::span<const QsoMode> qso_modes();

// The entry of a stored code ("CW " or "CW"), or nullptr.
const QsoMode* find_qso_mode(std::string_view code);

// True when the text (the 3 positions of the field, or fewer) is a code of
// the table: "CW " and "CW" are, " CW" and "CWX" are not.
bool is_log_mode(std::string_view text);

// The code of an ADIF MODE and optional SUBMODE, in any case, or nullopt
// for a mode the log has no code for.
std::optional<std::string_view> mode_of_adif(std::string_view mode, std::string_view submode);

// The code of an EDI mode number (0-9); a mixed number (SSB sent, CW
// received or the reverse) gives the received mode. nullopt for no mode,
// SSTV, ATV and numbers outside the set.
std::optional<std::string_view> mode_of_edi(int edi_mode);

// How the statistics count a stored mode.
ModeClass mode_class(std::string_view stored);

}  // namespace veldora::schema
