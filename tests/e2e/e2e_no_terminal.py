"""Started without a terminal, the program says so in one line and exits 2;
a wrong option or environment variable is named in its one line before
that."""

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

    def test_wrong_values_are_named_as_given(self):
        cases = [
            ({"VELDORA_LOCATOR": "JN58"}, [],
             "veldora: VELDORA_LOCATOR=JN58: not a 6-character locator such as JN58TD (see --help)"),
            ({}, ["--locator=GO85UW"], "veldora: --locator GO85UW: lies 3500 km or more from JN48OS (see --help)"),
            ({"VELDORA_CALL": "DL1ABC#"}, [],
             "veldora: VELDORA_CALL=DL1ABC#: call sign may hold only letters, digits and '/' (see --help)"),
        ]
        with tempfile.TemporaryDirectory() as d:
            for env, args, line in cases:
                r = subprocess.run([BINARY, "--dir=" + d] + args, env=dict(os.environ, **env),
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stderr.splitlines(), [line])
            # "--option=value" as "--option value": the run gets as far as the terminal.
            self.check(subprocess.run([BINARY, "--dir=" + d, "--locator=jn58td"], stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=30))


if __name__ == "__main__":
    unittest.main()
