"""A signal to the running program leaves the terminal as it was found:
the same stty settings, the shell's screen back, and the signal's status."""

import os
import signal
import unittest

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
ARGS = ["--locator", "JN58TD"]


class Signals(unittest.TestCase):
    def test_each_signal_restores_the_terminal(self):
        cases = [
            ("SIGTERM", lambda s, pid: os.kill(pid, signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGHUP", lambda s, pid: os.kill(pid, signal.SIGHUP), 128 + signal.SIGHUP),
            ("Ctrl-C", lambda s, pid: s.send("C-c"), 128 + signal.SIGINT),
            ("SIGSEGV", lambda s, pid: os.kill(pid, signal.SIGSEGV), 128 + signal.SIGSEGV),
        ]
        for name, send, status in cases:
            with self.subTest(name), Session(BINARY, ARGS) as s:
                s.wait_text("EXIT")
                pid = s.program_pid()
                send(s, pid)
                self.assertEqual(s.exit_status(), status)
                s.wait_text(tmux_session.AFTER)
                screen = "\n".join(s.lines())
                self.assertIn(tmux_session.BEFORE, screen, "the shell's screen is back")
                self.assertNotIn("═", screen)
                before, after = s.stty()
                self.assertEqual(before, after)


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
