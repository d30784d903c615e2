"""Runs build/veldora in a detached tmux pane of exactly 80 x 25 and reads it back.

Each Session has a tmux server of its own (a private socket) and a temporary
folder holding the data directory and the wrapper script that the pane runs:
the wrapper records `stty -g` before and after the program and its exit
status, so a test can check that the terminal was left as it was found.
Every wait is a bounded poll of the pane; nothing sleeps for a fixed time.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


BEFORE = "VELDORA-E2E-BEFORE"
AFTER = "VELDORA-E2E-AFTER"

WRAPPER = r"""#!/bin/bash
# Ctrl-C ends the program, not this wrapper: it still has to record the end.
trap ':' INT
ulimit -c 0  # a crash test leaves no core file
export TERM="$VELDORA_E2E_TERM"
stty -g > "$VELDORA_E2E_DIR/stty.before"
echo "$VELDORA_E2E_BEFORE"
cd "$VELDORA_E2E_DIR/data" || exit 99
"$@"
rc=$?
stty -g > "$VELDORA_E2E_DIR/stty.after"
echo "$rc" > "$VELDORA_E2E_DIR/status"
echo "$VELDORA_E2E_AFTER status=$rc"
exec sleep 600
"""

_count = 0


def need_tmux():
    """A machine without tmux fails the end-to-end tests: make test installs it."""
    if shutil.which("tmux") is None:
        print("tmux is not installed (scripts/install-test-deps.sh installs it)")
        sys.exit(1)


class Session:
    def __init__(self, binary, args=(), term="tmux-256color", cols=80, rows=25):
        global _count
        _count += 1
        self.socket = "veldora-e2e-%d-%d" % (os.getpid(), _count)
        self.dir = tempfile.mkdtemp(prefix="veldora-e2e-")
        self.data = os.path.join(self.dir, "data")
        os.mkdir(self.data)
        wrapper = os.path.join(self.dir, "run.sh")
        with open(wrapper, "w") as f:
            f.write(WRAPPER)
        conf = os.path.join(self.dir, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\nset -g remain-on-exit on\nset -g default-terminal %s\n" % term)
        env = dict(os.environ, VELDORA_E2E_TERM=term, VELDORA_E2E_DIR=self.dir,
                   VELDORA_E2E_BEFORE=BEFORE, VELDORA_E2E_AFTER=AFTER)
        for k in ("TMUX", "TMUX_PANE"):
            env.pop(k, None)
        command = ["bash", wrapper, os.path.abspath(binary), "--dir", self.data] + list(args)
        self._tmux(["-f", conf, "new-session", "-d", "-s", "e2e", "-x", str(cols), "-y", str(rows)]
                   + command, env=env)

    # --- tmux
    def _tmux(self, args, env=None):
        out = subprocess.run(["tmux", "-u", "-L", self.socket] + args, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        return out.stdout.decode("utf-8", "replace")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def made_beside(self, binary, words, skip=lambda name: False):
        """Runs the binary with words ("{}" stands for the directory) on a fresh
        directory beside the data directory, which the running program holds,
        and copies the files it made into the data directory."""
        made = tempfile.mkdtemp(dir=self.dir)
        run = subprocess.run([binary] + [w.replace("{}", made) for w in words], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=120)
        if run.returncode != 0:
            raise AssertionError("%s failed: %s" % (words, run.stderr.decode()))
        for name in os.listdir(made):
            if not skip(name):
                shutil.copy(os.path.join(made, name), self.data)
        shutil.rmtree(made)
        return run

    def send(self, *keys):
        """tmux key names (Escape, Enter, C-c, Down) or literal text, one send each."""
        for k in keys:
            self._tmux(["send-keys", "-t", "e2e", k])

    def resize(self, cols, rows):
        self._tmux(["resize-window", "-t", "e2e", "-x", str(cols), "-y", str(rows)])

    def size(self):
        w, h = self._tmux(["display-message", "-p", "-t", "e2e", "#{pane_width} #{pane_height}"]).split()
        return int(w), int(h)

    # --- reading the pane
    def lines(self):
        """The pane as text, one string per row."""
        return self._tmux(["capture-pane", "-p", "-t", "e2e"]).split("\n")

    def cells(self):
        """The pane as rows of (character, fg, bg, bold) from capture-pane -e."""
        return [parse_sgr_line(line) for line in
                self._tmux(["capture-pane", "-p", "-e", "-t", "e2e"]).split("\n")]

    def text_at(self, row, col, length):
        rows = self.lines()
        return rows[row][col:col + length] if row < len(rows) else ""

    def wait(self, condition, what, timeout=10.0):
        """Polls the pane until condition(self) holds; fails with the last screen."""
        end = time.monotonic() + timeout
        while True:
            if condition(self):
                return
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for %s; the pane shows:\n%s"
                                     % (what, "\n".join(self.lines())))
            time.sleep(0.05)

    def wait_text(self, text, timeout=10.0):
        self.wait(lambda s: any(text in line for line in s.lines()), repr(text), timeout)

    def leave_main_menu(self):
        """From the main menu: EXIT, "Are you sure ?", y; returns the exit status."""
        self.send("End", "Enter")
        self.wait_text("Are you sure ?")
        self.send("y")
        return self.exit_status()

    # --- the program and the wrapper's records
    def program_pid(self, name="veldora", timeout=10.0):
        shell = int(self._tmux(["display-message", "-p", "-t", "e2e", "#{pane_pid}"]).strip())
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for pid in _children(shell):
                try:
                    with open("/proc/%d/comm" % pid) as f:
                        if f.read().strip() == name:
                            return pid
                except OSError:
                    pass
            time.sleep(0.05)
        raise AssertionError("no %s process under the pane" % name)

    def exit_status(self, timeout=10.0):
        path = os.path.join(self.dir, "status")
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(path):
                with open(path) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise AssertionError("the program did not end; the pane shows:\n" + "\n".join(self.lines()))

    def stty(self):
        """The terminal's settings before and after the program, as stty -g gave them."""
        def read(name):
            with open(os.path.join(self.dir, name)) as f:
                return f.read().strip()
        return read("stty.before"), read("stty.after")


def _children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


_SGR = re.compile(r"\x1b\[([0-9;]*)m")
_OTHER_ESC = re.compile(r"\x1b[()][0-9A-Za-z]|\x1b\[[0-9;?]*[A-Za-ln-z]")


def parse_sgr_line(line):
    """One captured row with escapes to [(char, fg, bg, bold)]; colours are
    0-15 (ANSI order) or None for the terminal's default."""
    fg = bg = None
    bold = False
    out = []
    i = 0
    line = _OTHER_ESC.sub("", line)
    while i < len(line):
        m = _SGR.match(line, i)
        if m:
            codes = [int(c) if c else 0 for c in m.group(1).split(";")]
            j = 0
            while j < len(codes):
                c = codes[j]
                if c == 0:
                    fg = bg = None
                    bold = False
                elif c == 1:
                    bold = True
                elif c == 22:
                    bold = False
                elif 30 <= c <= 37:
                    fg = c - 30
                elif 90 <= c <= 97:
                    fg = c - 90 + 8
                elif 40 <= c <= 47:
                    bg = c - 40
                elif 100 <= c <= 107:
                    bg = c - 100 + 8
                elif c == 39:
                    fg = None
                elif c == 49:
                    bg = None
                elif c in (38, 48) and j + 2 < len(codes) and codes[j + 1] == 5:
                    if c == 38:
                        fg = codes[j + 2]
                    else:
                        bg = codes[j + 2]
                    j += 2
                j += 1
            i = m.end()
            continue
        out.append((line[i], fg, bg, bold))
        i += 1
    return out


def main(binary_arg_index=1):
    """The binary path from the command line; the rest goes to unittest."""
    if len(sys.argv) <= binary_arg_index:
        print("usage: %s path/to/veldora" % sys.argv[0])
        sys.exit(2)
    binary = sys.argv.pop(binary_arg_index)
    return binary
