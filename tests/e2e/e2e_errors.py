"""Failures in a real terminal: an open error asks "Retry? (Y/N)", N ends the
program with status 1, the terminal as it was and the report line on the
screen the shell gets back; a damaged table and a missing log say on
standard error exactly what is wrong; a second program on the same data
directory says so in one line and exits 2, and so do init, prefixes and demo;
every command that reads the log names a CALLS.DAT that is no log."""

import os
import shutil
import subprocess
import tempfile
import unittest

import dbf

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
ARGS = ["--locator", "JN58TD"]
REPORT = "Proc OPEN_VHF line "


def snapshot(folder):
    """Every file of a folder with its bytes."""
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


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

    def test_commands_name_a_log_table_that_is_not_one(self):
        folder = tempfile.mkdtemp(prefix="veldora-e2e-foreign-")
        data = os.path.join(folder, "data")
        subprocess.run([BINARY, "init", data], stdout=subprocess.DEVNULL, check=True)
        adi = os.path.join(folder, "in.adi")
        with open(adi, "w") as f:
            f.write("<CALL:6>DL1ABC<QSO_DATE:8>19920101<MODE:3>SSB<BAND:2>2m<PROP_MODE:2>TR<EOR>\n")
        calls = os.path.join(data, "CALLS.DAT")
        picture = os.path.join(folder, "map.svg")
        own = ["--locator", "JN58TD"]
        commands = (["stats", data, "--report", "countries"] + own, ["map", data, "--svg", picture] + own,
                    ["adif", "export", "--dir", data] + own, ["adif", "import", adi, "--dir", data],
                    ["squares", data, "--call", "DL0VDA"])
        # Another program's table under the log's name, empty or not.
        for rows in ([], [("DL1ABC", "HANS")]):
            os.remove(calls)
            table = dbf.Table(os.path.join(data, "OTHER.DBF"), "CALL C(10); NAME C(14)", dbf_type="db3")
            table.open(dbf.READ_WRITE)
            for row in rows:
                table.append(row)
            table.close()
            os.rename(os.path.join(data, "OTHER.DBF"), calls)
            before = snapshot(data)
            for words in commands:
                run = subprocess.run([BINARY] + words, capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 2, (words, run.stderr))
                self.assertEqual(run.stdout, "", words)
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                self.assertIn(calls + " has the wrong fields: no text field WAE", run.stderr)
            self.assertEqual(snapshot(data), before)
            self.assertFalse(os.path.exists(picture))
        shutil.rmtree(folder)


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
