// The locator checks of the log's record screen.
//
// QRB_QTF is the validity test of a locator field: it shows distance and
// bearing of the entered locator in the box at rows 17-21, columns 3-22,
// and accepts every locator (a blank one without showing anything).
// NEW_LOC looks M_LOC up in the own square file, the table named after
// MYCALL with ".SQR" and its index ".IDX", and reports a square not found
// there with two tones and "Would be a new square !!". Without that file
// (or a MYCALL that cannot name one), or with a blank M_LOC, it does
// nothing; a missing index is built from the file. It works in area 2 and leaves
// area 1 current.
#pragma once

#include <string_view>

#include "state/context.h"

namespace veldora::geo {

bool QRB_QTF(state::Context& cx, std::string_view F_LOC);
void NEW_LOC(state::Context& cx);

}  // namespace veldora::geo
