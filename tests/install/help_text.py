"""What the program says about itself: its commands and their options, read
from `veldora --help` and `veldora COMMAND --help`, so that the checks of
the manual and the completion follow every command the program lists."""

import re
import subprocess

SYNOPSIS = re.compile(r"^(?:usage: |       )veldora (.*)$")
WORDS = re.compile(r"^[a-z]+(?: [a-z]+)*(?= |$)")
OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*")
VARIABLE = re.compile(r"\bVELDORA_[A-Z]+\b")


def run(binary, *args):
    r = subprocess.run([binary, *args], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        raise AssertionError("%s %s exited %d: %s" % (binary, " ".join(args), r.returncode, r.stderr))
    return r.stdout


def main_help(binary):
    return run(binary, "--help")


def commands(help_text):
    """The commands of the synopsis, each as its words ("adif export")."""
    found = []
    for line in help_text.splitlines():
        m = SYNOPSIS.match(line)
        if m:
            w = WORDS.match(m.group(1))
            if w and w.group(0) not in found:
                found.append(w.group(0))
    return found


def options(text):
    return set(OPTION.findall(text))


def screen_options(help_text):
    """The options of the screen program: the lines "  --option ..." of --help."""
    return {OPTION.match(l.strip()).group(0) for l in help_text.splitlines() if l.startswith("  --")}


def variables(text):
    return set(VARIABLE.findall(text))


def command_help(binary, command):
    return run(binary, *command.split(), "--help")
