"""The call entry in a real terminal on the demonstration data: a new call
with today's date and a further QSO reach CALLS.DAT and CALLS.QSO (read back
with dbfread after the program has ended), and a program killed with
SIGKILL in the key wait right after a save keeps the saved call, which the
next run finds again through its index."""

import datetime
import os
import shutil
import signal
import unittest

from dbfread import DBF

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
ARGS = ["--call", "DL0VDA", "--locator", "JN58TD"]
KEY_WAIT = "<F3> DELETE CALL"


def make_demo(s):
    """The demonstration station in the data directory of the running program
    (which holds its lock, so demo makes it beside)."""
    s.made_beside(BINARY, ["demo", "{}", "--size", "300"])


def rows(folder, name):
    return list(DBF(os.path.join(folder, name), encoding="cp437", char_decode_errors="strict"))


def to_call_field(s):
    s.wait_text("EXIT")
    s.send("Enter")  # VHF-LOG
    s.wait_text(" <ESC> = EXIT ")
    s.send("Enter")  # INPUT
    s.wait_text("Call···········")


def save_new_call(s, call, name):
    s.send(call, "Enter")
    s.wait_text("(not worked")
    s.wait_text("<F2> - SAVE")
    s.send(name, "F2")  # the cursor starts in Name; the date stays today's
    s.wait(lambda s: "<F2> - SAVE" not in s.lines()[23], "the form to close")


class CallEntry(unittest.TestCase):
    def test_new_call_and_further_qso_reach_the_files(self):
        with Session(BINARY, ARGS) as s:
            make_demo(s)
            calls = {r["CALL"] for r in rows(s.data, "CALLS.DAT")}
            self.assertNotIn("DR9TEST", calls)
            qsos_before = len(rows(s.data, "CALLS.QSO"))
            to_call_field(s)
            save_new_call(s, "dr9test", "tester")
            s.send("dr9test", "Enter")
            s.wait_text(KEY_WAIT)
            self.assertIn("no further QSOs", "\n".join(s.lines()))
            s.send("F5")
            s.wait_text("<F2> - SAVE    <F6> CHECK SQR    ESC - EXIT")
            today = datetime.date.today()
            s.send(today.strftime("%d%m%y"), "fm ", "es", "F2")  # today, typed with its two-digit year
            s.wait(lambda s: "ESC - EXIT" not in s.lines()[23], "the QSO form to close")
            s.send("dr9test", "Enter")
            s.wait_text(today.strftime("%d.%m.%Y") + "  FM   ES")
            s.send("Escape")
            s.wait(lambda s: KEY_WAIT not in s.lines()[23], "the key wait to end")
            s.send("Escape")  # the call field: back to the log menu
            s.wait_text(" <ESC> = EXIT ")
            s.send("Escape")
            s.wait_text("VHF-LOG")
            self.assertEqual(s.leave_main_menu(), 0)
            new = [r for r in rows(s.data, "CALLS.DAT") if r["CALL"] == "DR9TEST"]
            self.assertEqual(len(new), 1)
            self.assertEqual(new[0]["NAME"], "TESTER")
            self.assertEqual(new[0]["WAE"], "DL")
            self.assertEqual(new[0]["DATUM"], datetime.date.today())
            self.assertEqual((new[0]["MODE"], new[0]["PROP"], new[0]["QSL"]), ("SSB", "TR", ""))
            qsos = rows(s.data, "CALLS.QSO")
            self.assertEqual(len(qsos), qsos_before + 1)
            last = qsos[-1]
            self.assertEqual((last["CALL"], last["DATUM"], last["MODE"], last["PROP"]),
                             ("DR9TEST", today, "FM", "ES"))

    def test_killed_in_the_key_wait_keeps_the_saved_call(self):
        with Session(BINARY, ARGS) as s:
            make_demo(s)
            to_call_field(s)
            save_new_call(s, "dr9kill", "killed")
            s.send("dr9kill", "Enter")
            s.wait_text(KEY_WAIT)
            os.kill(s.program_pid(), signal.SIGKILL)
            self.assertEqual(s.exit_status(), 128 + signal.SIGKILL)
            saved = [r for r in rows(s.data, "CALLS.DAT") if r["CALL"] == "DR9KILL"]
            self.assertEqual(len(saved), 1)
            self.assertEqual(saved[0]["NAME"], "KILLED")
            # The next run on these files finds the call through CALL.IDX.
            with Session(BINARY, ARGS) as again:
                for name in os.listdir(s.data):
                    shutil.copy(os.path.join(s.data, name), again.data)
                to_call_field(again)
                again.send("dr9kill", "Enter")
                again.wait_text(KEY_WAIT)
                self.assertEqual(again.lines()[8][20:26], "KILLED")


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
