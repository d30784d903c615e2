// The values a QSO of the log may hold, as every form, import and
// statistic tests them: dates from 1961 to this year, the modes of the
// mode table (schema/qso_modes.h), the seven propagations, and the call as
// a call field holds it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/text.h"
#include "schema/qso_modes.h"

namespace veldora::schema {

inline constexpr int kFirstLogYear = 1961;
// A QSO date: 1961 to the current year; the empty date fails.
inline bool valid_qso_date(Date d) {
  return !d.empty() && d.year() >= kFirstLogYear && d.year() <= Date::today().year();
}

// A code of the mode table, blank-padded to the field's 3 positions or
// not: "CW " as every log before the digital modes stored it, "MSK".
inline bool valid_mode(std::string_view mode) { return is_log_mode(mode); }

// Tropo, aurora, meteor scatter, sporadic E, F2, moon bounce, aurora E.
inline constexpr std::array<std::string_view, 7> kPropagations = {"TR", "AU", "MS", "ES", "F2", "EM", "AE"};
// One of the propagation codes, as the 2 positions of the field hold it.
inline bool valid_prop(std::string_view prop) {
  for (std::string_view p : kPropagations)
    if (prop == p) return true;
  return false;
}

// A WAE code is given (not blank); a QSL flag is Y or N.
inline bool valid_wae(std::string_view wae) { return !blank(wae); }
inline bool valid_qsl(std::string_view qsl) { return qsl == "Y" || qsl == "N"; }

// A call as typed into a call field, as it is looked up and saved: without
// its leading blanks, padded to the field's 10 positions.
inline std::string typed_call(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  return pad_or_cut(first == std::string_view::npos ? std::string_view() : field.substr(first), 10);
}

}  // namespace veldora::schema
