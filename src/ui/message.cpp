#include "ui/message.h"

#include <string>

#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace veldora::ui {

bool MELDUNG(Console& con, int KENNZ, std::string_view FEHLERN) {
  Area kept = con.save_area(23, 2, 23, 79);
  C_ERROR(con);
  con.say(23, 2, std::string(76, ' '));
  std::string text = " ";
  text += FEHLERN;
  text += ' ';
  con.say(23, 2, text);
  int L = static_cast<int>(FEHLERN.find_last_not_of(' ') + 1);
  bool result = true;
  if (KENNZ == 2 || KENNZ == 3) {
    con.say(23, 16 + L, "/");
    Menu m(con);
    m.add(23, 15 + L, KENNZ == 3 ? "Y" : "J");
    m.add(23, 17 + L, "N");
    result = m.run(1) == 1;
    con.restore_area(kept);
  } else if (KENNZ == 1) {
    con.cursor_on(false);
    result = con.wait() != key::Esc;
    con.cursor_on(true);
    con.restore_area(kept);
  }
  C_MENU(con);
  return result;
}

}  // namespace veldora::ui
