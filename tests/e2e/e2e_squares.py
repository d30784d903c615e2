"""`veldora squares` with the real binary on the demonstration data: refused
while the program runs on the directory, then writes the own square file,
which dbfread reads back with every square of the log once."""

import os
import subprocess
import unittest

import dbfread

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()


def squares(data):
    return subprocess.run([BINARY, "squares", data], env=dict(os.environ, VELDORA_CALL="dl0vda"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)


class Squares(unittest.TestCase):
    def test_written_from_the_log_once_the_program_has_ended(self):
        with Session(BINARY, ["--locator", "JN58TD"]) as s:
            s.wait_text("EXIT")
            s.made_beside(BINARY, ["demo", "{}", "--size", "300"])
            os.remove(os.path.join(s.data, "DL0VDA.SQR"))
            os.remove(os.path.join(s.data, "DL0VDA.IDX"))

            busy = squares(s.data)
            self.assertEqual(busy.returncode, 2)
            self.assertEqual(busy.stdout, b"")
            self.assertEqual(busy.stderr.decode().splitlines(),
                             ["veldora: another VELDORA is working on the data directory " + s.data])
            self.assertFalse(os.path.exists(os.path.join(s.data, "DL0VDA.SQR")))

            self.assertEqual(s.leave_main_menu(), 0)
            done = squares(s.data)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stderr, b"")
            self.assertTrue(done.stdout.decode().startswith("created     " + s.data + "/DL0VDA.SQR ("))

            log = set()
            for r in dbfread.DBF(os.path.join(s.data, "CALLS.DAT"), encoding="cp437"):
                loc = r["LOC"].strip()
                if len(loc) in (4, 6):
                    log.add(loc[:4])
            got = [r["SQR"] for r in dbfread.DBF(os.path.join(s.data, "DL0VDA.SQR"), encoding="cp437")]
            self.assertEqual(got, sorted(log))
            self.assertTrue(os.path.exists(os.path.join(s.data, "DL0VDA.IDX")))


if __name__ == "__main__":
    unittest.main()
