// The locator checks of the log's record screen.
//
// show_qrb_qtf is the validity test of a locator field: it shows distance and
// bearing of the entered locator in the box at rows 17-21, columns 3-22,
// and accepts every locator (a blank one without showing anything).
// new_square_alert looks the record's locator up in the own square file, the table named after
// the own call with ".SQR" and its index ".IDX", and reports a square not found
// there with two tones and "Would be a new square !!". Without that file
// (or an own call that cannot name one), or with a blank the record's locator, it does
// nothing; a missing index is built from the file. It works in the lookup area and
// leaves the area current before current again.
#pragma once

#include <string_view>

#include "state/context.h"

namespace veldora::geo {

bool show_qrb_qtf(state::Context& cx, std::string_view loc);
void new_square_alert(state::Context& cx);

}  // namespace veldora::geo
