"""Failures in a real terminal: an open error asks "Retry? (Y/N)", N ends the
program with status 1, the terminal as it was and the report line on the
screen the shell gets back; a damaged table and a missing log say on
standard error exactly what is wrong; a second program on the same data
directory says so in one line and exits 2, and so do init, prefixes and demo."""

import os
import subprocess
import unittest

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
ARGS = ["--locator", "JN58TD"]
REPORT = "Proc OPEN_VHF line "


class Errors(unittest.TestCase):
    def test_open_error_then_no_ends_with_the_report(self):
        with Session(BINARY, ARGS) as s:
            # The log is there, the prefix table is not: entering the log must open it.
            # init refuses the directory of the running program: made beside it.
            s.made_beside(BINARY, ["init", "{}"], skip=lambda name: name.upper().startswith("WAEPRF"))
            s.wait_text("EXIT")
            s.send("Enter")
            s.wait_text("Retry? (Y/N)")
            row0 = s.lines()[0]
            self.assertTrue(row0.startswith(REPORT), row0)
            self.assertIn(", open error WAEPRF.DAT (2)", row0)
            self.assertEqual(row0[65:77], "Retry? (Y/N)")
            s.send("Enter", "x")  # ignored
            s.send("n")
            self.assertEqual(s.exit_status(), 1)
            s.wait_text(tmux_session.AFTER)
            after = "\n".join(s.lines())
            self.assertIn(", open error WAEPRF.DAT (2)", after)
            self.assertNotIn("╔", after)
            before, after = s.stty()
            self.assertEqual(before, after)

    def test_damaged_table_names_what_is_wrong(self):
        with Session(BINARY, ARGS) as s:
            s.made_beside(BINARY, ["init", "{}"])
            calls = os.path.join(s.data, "CALLS.DAT")
            with open(calls, "r+b") as f:
                f.seek(4)
                f.write(b"\xff\xff\xff\xff")  # a record count far beyond the file
            s.wait_text("EXIT")
            s.send("Enter")
            s.wait_text("Retry? (Y/N)")
            row0 = s.lines()[0]
            self.assertIn(", open error CALLS.DAT (damaged)", row0)
            self.assertEqual(row0[65:77], "Retry? (Y/N)")
            s.send("n")
            self.assertEqual(s.exit_status(), 1)
            s.wait_text(tmux_session.AFTER)
            after = "".join(s.lines())  # the line wraps at column 80
            self.assertIn("open error CALLS.DAT (damaged): record count 4294967295 but the file holds 0 records",
                          after)

    def test_missing_log_says_where_and_what_makes_it(self):
        with Session(BINARY, ARGS) as s:
            s.made_beside(BINARY, ["init", "{}"])
            for name in ("CALLS.DAT", "CALLS.QSO"):
                os.remove(os.path.join(s.data, name))
            s.wait_text("EXIT")
            s.send("Enter")
            s.wait_text("call database not found!")
            s.send("Enter")
            self.assertEqual(s.exit_status(), 1)
            s.wait_text(tmux_session.AFTER)
            after = "".join(s.lines())  # the line may wrap at column 80
            self.assertIn("CALLS.DAT and CALLS.QSO are missing in %s; `veldora init %s`" % (s.data, s.data), after)
            self.assertIn("creates an empty log", after)
            self.assertNotIn("╔", after)

    def test_second_program_on_the_same_directory(self):
        with Session(BINARY, ARGS) as s:
            s.wait_text("EXIT")
            second = subprocess.run(["script", "-qec", "%s --dir %s" % (BINARY, s.data), "/dev/null"],
                                    capture_output=True, text=True, timeout=20)
            self.assertEqual(second.returncode, 2, second.stdout + second.stderr)
            lines = [l for l in (second.stdout + second.stderr).splitlines() if l.strip()]
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("another VELDORA", lines[0])
            self.assertEqual(s.leave_main_menu(), 0)

    def test_commands_leave_the_directory_of_a_running_program_alone(self):
        with Session(BINARY, ARGS) as s:
            s.wait_text("EXIT")
            cty = os.path.join(s.dir, "cty.dat")
            with open(cty, "w") as f:
                f.write("Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n    1A;\n")
            before = sorted(os.listdir(s.data))
            for words in (["init", s.data], ["prefixes", cty, s.data], ["demo", s.data, "--size", "20"]):
                run = subprocess.run([BINARY] + words, capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 2, words)
                self.assertEqual(run.stdout, "", words)
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                self.assertIn("another VELDORA is working on the data directory", run.stderr)
            self.assertEqual(sorted(os.listdir(s.data)), before)
            self.assertFalse(os.path.exists(s.data + ".new"))
            self.assertEqual(s.leave_main_menu(), 0)


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
