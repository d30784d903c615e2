/*
 * Writes a text on the message line in the error colours and, depending on the kind, leaves it
 * standing, waits for a key or asks a two-way question through a small menu.
 */
#include "ui/message.h"

#include <string>

#include "ui/frame.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace veldora::ui {

bool message(Console& con, MessageKind kind, std::string_view text) {
  Area kept = con.save_area(23, 2, 23, 79);
  use_error_colors(con);
  con.say(23, 2, std::string(76, ' '));
  std::string line = " ";
  line += text;
  line += ' ';
  con.say(23, 2, line);
  // Trailing blanks do not count, and an all-blank text gives npos + 1 = 0. For length 7 the
  // answers stand at columns 22 and 24 with the slash at 23.
  const int length = static_cast<int>(text.find_last_not_of(' ') + 1);
  bool result = true;
  if (kind == MessageKind::ask_jn || kind == MessageKind::ask_yn) {
    con.say(23, 16 + length, "/");
    Menu m(con);
    m.add(23, 15 + length, kind == MessageKind::ask_yn ? "Y" : "J");
    m.add(23, 17 + length, "N");
    // N returns 2 and Esc 0, so both count as no.
    result = m.run(1) == 1;
    con.restore_area(kept);
  } else if (kind == MessageKind::wait_key) {
    con.cursor_on(false);
    result = con.wait() != key::Esc;
    con.cursor_on(true);
    con.restore_area(kept);
  }
  use_menu_colors(con);
  return result;
}

}  // namespace veldora::ui
