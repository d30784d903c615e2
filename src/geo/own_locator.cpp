#include "geo/own_locator.h"

#include "geo/locator.h"
#include "geo/qrb.h"
#include "ui/form.h"
#include "ui/frame.h"

namespace veldora::geo {

bool own_locator_acceptable(std::string_view own_locator) {
  // Only a real locator: "JN58" and its blanks, or "\N58TD", would otherwise
  // pass the distance test as some point near the reference.
  return valid_locator_form(own_locator) && qrb(own_locator, kReferenceLocator) < kOwnLocatorLimit;
}

void own_locator_question(ui::Console& con, std::string& own_locator) {
  ui::Proc proc(con, "OWN_LOC");
  ui::use_parameter_colors(con);
  con.box(10, 30, 12, 50, false);
  con.blank(11, 31, 11, 49);
  con.say(11, 31, "WW-Locator: ");
  own_locator.resize(6, ' ');
  ui::Form f(con);
  f.add(11, 43, own_locator, "!!99!!",
        [](const ui::FieldValue& v) { return own_locator_acceptable(std::get<std::string>(v)); }, "MYLOC");
  f.read();
}

}  // namespace veldora::geo
