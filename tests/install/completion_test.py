"""The bash completion: its syntax, the values it offers in the cases that
matter (commands, --report values, directories for DIR and --dir), and
every command and option that the program's help lists."""

import os
import subprocess
import sys
import tempfile
import unittest

import help_text

BINARY, SCRIPT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])

# Runs the completion on the words as bash splits a command line (so
# "--report=m" is "--report", "=", "m"); prints one offer per line.
COMPLETE = 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _veldora; printf "%s\\n" "${COMPREPLY[@]}"'


class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A data directory and a file to tell directories from files.
        cls.tmp = tempfile.TemporaryDirectory()
        os.mkdir(os.path.join(cls.tmp.name, "station"))
        open(os.path.join(cls.tmp.name, "cty.dat"), "w").close()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def complete(self, *words):
        r = subprocess.run(["bash", "--norc", "-c", COMPLETE, "complete", SCRIPT, "veldora", *words],
                           cwd=self.tmp.name, capture_output=True, text=True, timeout=30)
        self.assertEqual(r.stderr, "", words)
        return [w for w in r.stdout.splitlines() if w]

    def test_syntax(self):
        r = subprocess.run(["bash", "-n", SCRIPT], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stderr), (0, ""))

    def test_offers(self):
        cases = [
            (("st",), ["stats"]),
            (("adif", "i"), ["import"]),
            (("edi", ""), ["import"]),
            (("edi", "import", "a.edi", "--band", "7"), ["70cm"]),
            (("callbook", ""), ["import", "export"]),
            (("callbook", "export", "--call3", "c"), ["cty.dat"]),
            (("callbook", "export", "--call3", "x.txt", ""), ["station"]),
            (("stats", "--report", "c"), ["countries", "contest"]),
            (("stats", "--report", "=", "m"), ["months"]),
            (("stats", "--report", "="), ["countries", "squares", "months", "qsos", "contest"]),
            (("adif", "import", "x.adi", "--prop", "A"), ["AU", "AE"]),
            # Directories only where a data directory is wanted.
            (("--dir", ""), ["station"]),
            (("init", ""), ["station"]),
            (("stats", "--year", "1990", ""), ["station"]),
            (("adif", "export", "--dir", "s"), ["station"]),
            # Files where a file is wanted; the directory after it.
            (("prefixes", ""), ["cty.dat", "station"]),
            (("prefixes", "cty.dat", ""), ["station"]),
            (("map", "--svg", "c"), ["cty.dat"]),
            # The options of one command only.
            (("adif", "import", "--c"), []),
            (("stats", "--c"), ["--csv"]),
            (("--v",), ["--version"]),
        ]
        for words, offers in cases:
            with self.subTest(words=words):
                self.assertEqual(sorted(self.complete(*words)), sorted(offers))

    def test_every_command_and_option_of_the_help(self):
        main = help_text.main_help(BINARY)
        self.assertTrue(help_text.screen_options(main) <= set(self.complete("--")))
        commands = help_text.commands(main)
        self.assertGreaterEqual(len(commands), 9, main)
        for command in commands:
            with self.subTest(command=command):
                words = command.split()
                for i, word in enumerate(words):
                    self.assertIn(word, self.complete(*words[:i], word[:1]))
                offered = set(self.complete(*words, "--"))
                wanted = help_text.options(help_text.command_help(BINARY, command)) | {"--help"}
                self.assertTrue(wanted <= offered, "veldora %s: %s not offered" % (command, wanted - offered))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
