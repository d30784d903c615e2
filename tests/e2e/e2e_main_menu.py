"""The main menu in a real terminal: title frame, the four items at their
places, Esc to EXIT, "Are you sure ?", y ends with status 0 and the shell's
screen back."""

import os
import unittest

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
ARGS = ["--locator", "JN58TD"]  # a preset own locator skips the start-up question

ITEMS = [(11, "  VHF-LOG   "), (13, " STATISTICS "), (15, "  CALLBOOK  "), (17, "    EXIT    ")]
RED, MAGENTA, WHITE, BRIGHT_WHITE = 1, 5, 7, 15


def colours(s, row, col):
    ch, fg, bg, _ = s.cells()[row][col]
    return fg, bg


class MainMenu(unittest.TestCase):
    def test_title_frame_menu_and_exit(self):
        with Session(BINARY, ARGS) as s:
            self.assertEqual(s.size(), (80, 25))
            s.wait_text("EXIT")
            rows = s.lines()
            self.assertEqual(rows[0], "╔" + "═" * 78 + "╗")
            self.assertEqual(rows[1][:32], "║ VELDORA                 v4.01 ")
            self.assertEqual(rows[1][79], "║")
            self.assertEqual(rows[2], "╠" + "═" * 78 + "╣")
            self.assertEqual(rows[22], "╠" + "═" * 78 + "╣")
            self.assertEqual(rows[24], "╚" + "═" * 78 + "╝")
            for row, text in ITEMS:
                self.assertEqual(rows[row][34:46], text, "item on row %d" % row)
            self.assertEqual(rows[10][33:47], "╔" + "═" * 12 + "╗")
            self.assertEqual(rows[23][33:46], " VHF Logbook ")
            # The highlight starts on VHF-LOG: red on white; the others bright white on magenta.
            self.assertEqual(colours(s, 11, 36), (RED, WHITE))
            self.assertEqual(colours(s, 13, 36), (BRIGHT_WHITE, MAGENTA))

            s.send("Escape")
            s.wait(lambda s: colours(s, 17, 38) == (RED, WHITE), "EXIT highlighted after Esc")
            self.assertEqual(colours(s, 11, 36), (BRIGHT_WHITE, MAGENTA))
            self.assertEqual(s.text_at(23, 28, 24), " Exit the VELDORA       ")

            s.send("Enter")
            s.wait_text("Are you sure ?")
            self.assertEqual(s.text_at(23, 3, 14), "Are you sure ?")
            self.assertEqual(s.text_at(23, 29, 3), "Y/N")

            s.send("y")
            self.assertEqual(s.exit_status(), 0)
            self.assertEqual(os.listdir(s.data), [], "the directory lock leaves no file behind")
            s.wait_text(tmux_session.AFTER)
            screen = "\n".join(s.lines())
            self.assertIn(tmux_session.BEFORE, screen, "the shell's screen is back")
            self.assertNotIn("VHF-LOG", screen)
            self.assertNotIn("═", screen)
            before, after = s.stty()
            self.assertEqual(before, after)

    def test_terminals(self):
        # Arrows, Home/End and Enter as each terminal type's curses sends them.
        for term in ("xterm-256color", "screen-256color", "screen", "linux"):
            with self.subTest(term=term), Session(BINARY, ARGS, term=term) as s:
                s.wait_text("EXIT")
                s.send("End")
                s.wait(lambda s: colours(s, 17, 38)[1] == WHITE, "EXIT highlighted after End")
                s.send("Up")
                s.wait(lambda s: colours(s, 15, 38)[1] == WHITE, "CALLBOOK highlighted after Up")
                s.send("Home")
                s.wait(lambda s: colours(s, 11, 38)[1] == WHITE, "VHF-LOG highlighted after Home")
                s.send("End", "Enter")
                s.wait_text("Are you sure ?")
                s.send("Enter")  # "Y" is highlighted first
                self.assertEqual(s.exit_status(), 0)
                before, after = s.stty()
                self.assertEqual(before, after)

    def test_small_window_asks_for_more_and_goes_on(self):
        with Session(BINARY, ARGS) as s:
            s.wait_text("EXIT")
            s.resize(60, 20)
            request = "Please make this window at least 80 columns by 25 rows (now 60x20)."
            s.wait(lambda s: request in " ".join(" ".join(s.lines()).split()), "the request for a larger window")
            s.resize(80, 25)
            s.wait_text("VHF-LOG")
            self.assertEqual(s.lines()[24], "╚" + "═" * 78 + "╝", "repainted whole")
            s.send("Escape")
            s.wait(lambda s: colours(s, 17, 38) == (RED, WHITE), "EXIT highlighted after Esc")
            self.assertEqual(s.leave_main_menu(), 0)


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
