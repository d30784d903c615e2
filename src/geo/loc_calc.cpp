#include "geo/loc_calc.h"

#include <string>

#include "geo/qrb.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"

namespace veldora::geo {

void locator_calculator(state::Context& cx) {
  ui::Console& con = cx.con;
  const std::string& own_locator = cx.station.locator;
  ui::Proc proc(con, "LOC_CALC");
  const ui::SavedScreen saved = con.save();
  ui::use_parameter_colors(con);
  con.box(13, 45, 18, 66, false);
  con.blank(14, 46, 17, 65);
  // Eight positions of which the picture edits six: the last two stay blank.
  std::string locator(8, ' ');
  con.say(14, 47, "LOCATOR...:");
  ui::Form f(con);
  f.add(14, 59, locator, "!!99!!", {}, "M_LOCATOR");
  const int ended = f.read();
  if (ended != key::Esc && locator.compare(0, 6, own_locator) != 0) {
    ui::use_parameter_colors(con);
    con.say(15, 47, "DISTANCE..:");
    con.say(16, 47, "AZIMUTH...:");
    con.say(17, 47, "ELEV. MS..:");
    ui::use_parameter_block_colors(con);
    const double distance = qrb(own_locator, locator);
    con.say_number(15, 59, distance, "9999");
    con.say_number(16, 59, qtf(own_locator, locator), "9999");
    // A bare square of the own locator gives 0 km, where ELEV takes its limit of 90.
    con.say_number(17, 59, elevation(distance), "9999.9");
    ui::use_menu_colors(con);
    ui::message(con, ui::MessageKind::wait_key, "press any key");
  }
  con.restore(saved);
  ui::use_menu_colors(con);
}

}  // namespace veldora::geo
