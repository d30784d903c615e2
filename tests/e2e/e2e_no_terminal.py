"""Started without a terminal, the program says so in one line and exits 2."""

import os
import pty
import subprocess
import tempfile
import unittest

import tmux_session

BINARY = tmux_session.main()


class NoTerminal(unittest.TestCase):
    def run_with(self, stdin):
        with tempfile.TemporaryDirectory() as d:
            return subprocess.run([BINARY, "--dir", d, "--locator", "JN58TD"], stdin=stdin,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)

    def check(self, r):
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout, b"")
        lines = r.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, r.stderr)
        self.assertTrue(lines[0].startswith("veldora: "), lines[0])
        self.assertIn("terminal", lines[0])

    def test_stdin_not_a_terminal(self):
        self.check(self.run_with(subprocess.DEVNULL))

    def test_stdout_not_a_terminal(self):
        master, slave = pty.openpty()
        try:
            self.check(self.run_with(slave))
        finally:
            os.close(master)
            os.close(slave)


if __name__ == "__main__":
    unittest.main()
