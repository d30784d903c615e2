#include "schema/qso_modes.h"

#include <string>

#include "base/text.h"

namespace veldora::schema {

namespace {

constexpr QsoMode kModes[] = {
    {"SSB", "SSB", "SSB", ""},       {"CW", "CW", "CW", ""},         {"FM", "FM", "FM", ""},
    {"AM", "AM", "AM", ""},          {"RTY", "RTTY", "RTTY", ""},    {"FT8", "FT8", "FT8", ""},
    {"FT4", "FT4", "MFSK", "FT4"},   {"MSK", "MSK144", "MSK144", ""}, {"Q65", "Q65", "MFSK", "Q65"},
    {"J65", "JT65", "JT65", ""},     {"JT4", "JT4", "JT4", ""},      {"JT9", "JT9", "JT9", ""},
    {"FSK", "FSK441", "FSK441", ""}, {"ISC", "ISCAT", "ISCAT", ""},  {"FS4", "FST4", "MFSK", "FST4"},
    {"JS8", "JS8", "MFSK", "JS8"},
};

std::string adif_word(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string{} : upper_ascii(trimmed(s.substr(first)));
}

}  // namespace

std::span<const QsoMode> qso_modes() { return kModes; }

const QsoMode* find_qso_mode(std::string_view code) {
  code = trimmed(code);
  for (const QsoMode& m : kModes)
    if (m.code == code) return &m;
  return nullptr;
}

bool is_log_mode(std::string_view text) { return text.size() <= 3 && find_qso_mode(text) != nullptr; }

std::optional<std::string_view> mode_of_adif(std::string_view mode, std::string_view submode) {
  const std::string m = adif_word(mode), s = adif_word(submode);
  if (m == "USB" || m == "LSB") return "SSB";
  for (const QsoMode& e : kModes) {
    // Under MFSK the submode names the mode; elsewhere the submode is only a
    // variant (JT65B, ISCAT-A, USB) of the mode itself.
    if (m == "MFSK" ? e.adif_mode == m && e.adif_submode == s : e.adif_mode == m && e.adif_submode.empty())
      return e.code;
  }
  // Programs written before ADIF filed FT4 and Q65 under MFSK give them as
  // a MODE of their own.
  for (const QsoMode& e : kModes)
    if (!e.adif_submode.empty() && e.adif_submode == m) return e.code;
  return std::nullopt;
}

std::optional<std::string_view> mode_of_edi(int edi_mode) {
  switch (edi_mode) {
    case 1: return "SSB";
    case 2: return "CW";
    case 3: return "CW";   // SSB sent, CW received
    case 4: return "SSB";  // CW sent, SSB received
    case 5: return "AM";
    case 6: return "FM";
    case 7: return "RTY";
    default: return std::nullopt;  // 0 none, 8 SSTV, 9 ATV
  }
}

ModeClass mode_class(std::string_view stored) {
  if (stored.substr(0, 2) == "CW") return ModeClass::cw;
  if (stored.substr(0, 3) == "SSB") return ModeClass::ssb;
  return ModeClass::other;
}

}  // namespace veldora::schema
