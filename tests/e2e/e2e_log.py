"""The VHF log in a real terminal, on tables another program wrote: the log
menu counts the calls of a CALLS.DAT made by python3-dbf, OUTPUT browses
them, and LOCATOR shows distance and bearing of a locator. Without the log
tables the program ends with status 1 and the terminal as it was."""

import datetime
import os
import unittest

import dbf

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
ARGS = ["--locator", "JN58TD"]  # a preset own locator skips the start-up question

CALLS = [
    ("DL", "DL1ABC", "HANS", "JO62QM", datetime.date(1992, 1, 1), "SSB", "TR", "B01", "QSL"),
    ("G", "G4XYZ", "JOHN", "IO91WM", datetime.date(1989, 12, 31), "CW", "MS", "", ""),
    ("OE", "OE3ABC", "FRANZ", "", datetime.date(1990, 1, 1), "SSB", "ES", "", "QSL"),
]


def write_tables(folder, log=True):
    def table(name, spec, rows):
        # python-dbf names its files *.dbf; the log's tables have names of their own.
        stem = os.path.join(folder, "made_by_dbf")
        t = dbf.Table(stem, spec, dbf_type="db3")
        t.open(dbf.READ_WRITE)
        for row in rows:
            t.append(row)
        t.close()
        os.rename(stem + ".dbf", os.path.join(folder, name))
    table("WAEPRF.DAT", "PREFIX C(6); DXCC C(4)", [("DL", "DL"), ("G", "G"), ("OE", "OE")])
    if log:
        table("CALLS.DAT", "WAE C(4); CALL C(10); NAME C(14); LOC C(6); DATUM D; MODE C(3); PROP C(2); "
              "DOK C(6); QSL C(3)", CALLS)
        table("CALLS.QSO", "CALL C(10); DATUM D; MODE C(3); PROP C(2)", [])


class Log(unittest.TestCase):
    def test_output_and_locator(self):
        with Session(BINARY, ARGS) as s:
            write_tables(s.data)
            s.wait_text("EXIT")
            s.send("Enter")  # VHF-LOG
            s.wait_text("V H F  -  L O G")
            s.wait_text(" <ESC> = EXIT ")
            rows = s.lines()
            self.assertEqual(rows[3][3:61], " INPUT    SELECT    OUTPUT    COUNT    LOCATOR    UPDATE  ")
            self.assertEqual(rows[9][43:59], "CALLS:" + " " * 9 + "3")
            for name in ("CALL.IDX", "WAE.IDX", "DATUM.IDX", "LOC.IDX", "DOK.IDX", "WAEPRF.IDX"):
                self.assertTrue(os.path.exists(os.path.join(s.data, name)), name)

            s.send("Right", "Right", "Enter")  # OUTPUT
            s.wait_text("DATUM")
            rows = s.lines()
            self.assertEqual(rows[0][3:40], "WAE  │ CALL       │ NAME           │ ")
            self.assertEqual(rows[2][3:21], "DL   │ DL1ABC     ")
            self.assertEqual(rows[3][3:57], "G    │ G4XYZ      │ JOHN           │ IO91WM │ 31.12.89")
            self.assertEqual(rows[4][3:21], "OE   │ OE3ABC     ")
            self.assertEqual(rows[5].strip(), "")
            s.send("Escape")
            s.wait_text(" <ESC> = EXIT ")

            s.send("Right", "Right", "Enter")  # LOCATOR
            s.wait_text("LOCATOR...:")
            s.send("io91wm")
            s.wait_text("press any key")
            rows = s.lines()
            self.assertEqual(rows[14][47:65], "LOCATOR...: IO91WM")
            self.assertEqual(rows[15][47:63], "DISTANCE..:  921")
            self.assertEqual(rows[16][47:63], "AZIMUTH...:  298")
            self.assertEqual(rows[17][47:65], "ELEV. MS..:   11.4")
            s.send("Enter")
            s.wait(lambda s: "press any key" not in "\n".join(s.lines()), "the calculator closed")
            s.wait_text(" <ESC> = EXIT ")

            s.send("Escape")  # back to the main menu
            s.wait_text("EXIT")
            s.wait_text("VHF-LOG")
            s.send("End", "Enter")
            s.wait_text("Are you sure ?")
            s.send("y")
            self.assertEqual(s.exit_status(), 0)

    def test_missing_log_ends_the_program(self):
        with Session(BINARY, ARGS) as s:
            write_tables(s.data, log=False)
            s.wait_text("EXIT")
            s.send("Enter")
            s.wait_text("call database not found!")
            self.assertEqual(s.text_at(23, 3, 24), "call database not found!")
            s.send("Enter")
            self.assertEqual(s.exit_status(), 1)
            s.wait_text(tmux_session.AFTER)
            self.assertNotIn("═", "\n".join(s.lines()))
            before, after = s.stty()
            self.assertEqual(before, after)


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
