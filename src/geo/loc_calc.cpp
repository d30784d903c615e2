#include "geo/loc_calc.h"

#include <string>

#include "geo/qrb.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/message.h"

namespace veldora::geo {

void LOC_CALC(state::Context& cx) {
  ui::Console& con = cx.con;
  const std::string& MYLOC = cx.station.locator;
  ui::Proc proc(con, "LOC_CALC");
  const ui::SavedScreen saved = con.save();
  ui::C_WIN2(con);
  con.box(13, 45, 18, 66, false);
  con.blank(14, 46, 17, 65);
  // Eight positions of which the picture edits six: the last two stay blank.
  std::string M_LOCATOR(8, ' ');
  con.say(14, 47, "LOCATOR...:");
  ui::Form f(con);
  f.add(14, 59, M_LOCATOR, "!!99!!", {}, "M_LOCATOR");
  const int ended = f.read();
  if (ended != key::Esc && M_LOCATOR.compare(0, 6, MYLOC) != 0) {
    ui::C_WIN2(con);
    con.say(15, 47, "DISTANCE..:");
    con.say(16, 47, "AZIMUTH...:");
    con.say(17, 47, "ELEV. MS..:");
    ui::C_WIN2B(con);
    const double M_QRB = QRB(MYLOC, M_LOCATOR);
    con.say_number(15, 59, M_QRB, "9999");
    con.say_number(16, 59, QTF(MYLOC, M_LOCATOR), "9999");
    // A bare square of the own locator gives 0 km, where ELEV takes its limit of 90.
    con.say_number(17, 59, ELEV(M_QRB), "9999.9");
    ui::C_MENU(con);
    ui::MELDUNG(con, 1, "press any key");
  }
  con.restore(saved);
  ui::C_MENU(con);
}

}  // namespace veldora::geo
