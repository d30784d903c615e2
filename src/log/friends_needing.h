// The friends who still need a square: the list the square check shows.
//
// Every friend of the friends' list USERS.DAT, in the order of USERS.IDX,
// whose square file lacks the square of the locator gives one line: the
// stored CALL, two blanks and the stored LOC. A friend whose square cannot
// be looked up is listed too, with a short note in place of the locator,
// and the visit goes on: "?call" when the call cannot name a file of the
// data directory ("DL1ABC/P", "../X"), "no SQR" when the square file is
// missing, "broken" when it cannot be used. Records with a blank CALL are
// passed over. A friends' list that cannot be used gives no lines and its
// report.
//
// The friends' list is open in area 2 and each square file in area 3 for
// the time of the visit; both are closed again and the area current
// before is current afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "state/context.h"

namespace veldora::logbook {

inline constexpr std::string_view kNoteNotACall = "?call";
inline constexpr std::string_view kNoteNoSquareFile = "no SQR";
inline constexpr std::string_view kNoteBrokenSquareFile = "broken";

struct FriendsNeeding {
  std::vector<std::string> lines;
  std::optional<ErrorReport> list_failure;  // USERS.DAT could not be used
};

// The friends who need the square of `loc`. Without USERS.DAT there are none.
FriendsNeeding friends_needing(state::Context& cx, std::string_view loc);

}  // namespace veldora::logbook
