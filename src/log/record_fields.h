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

namespace veldora::logbook {

bool valid_wae(std::string_view wae);
// A locator the log keeps: a 6-character locator, a square followed by two
// blanks, or 6 blanks. The callbook's WW-locator follows the same rule, so
// that every callbook locator can be saved with a call.
bool valid_locator(std::string_view loc);
bool valid_qsl(std::string_view qsl);
bool valid_qso_date(Date d);   // 1961 to the current year; the empty date fails
bool valid_mode(std::string_view mode);  // SSB, CW, FM (blank-padded to 3)
bool valid_prop(std::string_view prop);  // TR AU MS ES F2 EM AE

// the record's WAE code, name, the record's locator, QSL, award info at rows 6-14, column 20. The locator's
// test also draws its distance box (show_qrb_qtf).
void add_call_fields(state::Context& cx, ui::Form& form);
// the record's date, mode, propagation at rows 6-10, column 60.
void add_qso_fields(state::Context& cx, ui::Form& form);

// Each pass of the record screen's forms draws its fields in the colours
// the help line on the message line leaves, the menu colours: bright white
// on blue, apart from the boxes around them and from the values that
// cannot be changed.
void fields_in_menu_colours(ui::Console& con);

// Runs a form pass after pass, each from its first field, until a pass
// ends with Esc. `fields` sets the form up for each pass.
void run_passes(state::Context& cx, const std::function<void(ui::Form&)>& fields);

// Binds a key to a step of the record screen for the lifetime of a scope.
class BoundStep {
 public:
  BoundStep(ui::Console& con, int key, std::function<void()> step) : con_(con), key_(key) {
    con_.set_hot_key(key, [step = std::move(step)](ui::Console&, const Where&) { step(); });
  }
  template <class R>
  BoundStep(state::Context& cx, int key, R (*step)(state::Context&))
      : BoundStep(cx.con, key, [&cx, step] { step(cx); }) {}
  ~BoundStep() { con_.set_hot_key(key_, {}); }
  BoundStep(const BoundStep&) = delete;
  BoundStep& operator=(const BoundStep&) = delete;

 private:
  ui::Console& con_;
  int key_;
};

// The passes of a form that enters a QSO (the new call's first one, or a
// further one): date, mode and propagation start from the next QSO's date, mode,
// propagation and are left there for the next form, saved or not; F2 runs
// `save`, F6 the square check.
void run_qso_passes(state::Context& cx, bool (*save)(state::Context&),
                    const std::function<void(ui::Form&)>& fields);

// A text cut or blank-padded to n positions, as the record buffers hold it.
std::string fit(std::string_view s, std::size_t n);
// A call as typed into a call field, as it is looked up and saved: without
// its leading blanks, padded to the field's 10 positions.
std::string typed_call(std::string_view field);
using veldora::blank;
using veldora::trimmed;

}  // namespace veldora::logbook
