// The entry fields of the log's record screen and the tests they apply.
//
// The new-call form, the change form and the QSO form put the same fields
// at the same places: the call record's WAE, Name, Locator, QSL and
// Award-Info down the left box, the QSO's date, mode and propagation down
// the right one. Each field refuses to be left (and a save refuses to
// write) while its value breaks the log's rules: a blank WAE code, a
// locator that is neither a locator, a square nor blank, a QSL flag other
// than Y or N, a date outside 1961 to this year, an unknown mode or
// propagation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/text.h"
#include "state/context.h"
#include "ui/form.h"
#include "ui/form_steps.h"

namespace veldora::logbook {

// The record's WAE code, name, locator, QSL and award info at rows 6-14,
// column 20. The locator's test also draws its distance box (show_qrb_qtf).
void add_call_fields(state::Context& cx, ui::Form& form);
// The record's date, mode and propagation at rows 6-10, column 60.
void add_qso_fields(state::Context& cx, ui::Form& form);

// Each pass of the record screen's forms draws its fields in the colours
// the help line on the message line leaves, the menu colours: bright white
// on blue, apart from the boxes around them and from the values that
// cannot be changed.
void fields_in_menu_colours(ui::Console& con);

// Binds a key to a step of the record screen for the lifetime of a scope.
class BoundStep : public ui::BoundKey {
 public:
  template <class R>
  BoundStep(state::Context& cx, int key, R (*step)(state::Context&))
      : ui::BoundKey(cx.con, key, [&cx, step] { step(cx); }) {}
};

// The passes of a form that enters a QSO (the new call's first one, or a
// further one): date, mode and propagation start from the next QSO's date, mode,
// propagation and are left there for the next form, saved or not; F2 runs
// `save`, F6 the square check.
void run_qso_passes(state::Context& cx, bool (*save)(state::Context&),
                    const std::function<void(ui::Form&)>& fields);

using veldora::blank;
using veldora::pad_or_cut;
using veldora::trimmed;

}  // namespace veldora::logbook
