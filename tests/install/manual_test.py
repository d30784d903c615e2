"""The manual page veldora(1): clean for groff and mandoc, and naming every
command and option that the program's help lists, each option in the
synopsis of its command."""

import re
import subprocess
import sys
import unittest

import help_text

BINARY, PAGE, TABLES = sys.argv[1], sys.argv[2], sys.argv[3]


def rendered():
    # Plain ASCII, no hyphenation, so that words are found as they are written.
    r = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", "-rHY=0", PAGE],
                       capture_output=True, text=True, check=True)
    return r.stdout


def sections(text):
    """Section name -> its text, from the headings at the left margin."""
    found, name = {}, None
    for line in text.splitlines():
        if re.match(r"^[A-Z][A-Z ]+$", line):
            name = line.strip()
            found[name] = ""
        elif name:
            found[name] += line + "\n"
    return found


def synopsis_forms(synopsis):
    """Each form of the synopsis ("veldora ...", with its continuation lines) on one line."""
    forms = []
    for line in synopsis.splitlines():
        stripped = line.strip()
        if not stripped:
            continue
        indent = len(line) - len(line.lstrip())
        if stripped.startswith("veldora") and (not forms or indent <= forms[-1][0]):
            forms.append([indent, stripped])
        elif forms and indent > forms[-1][0]:
            forms[-1][1] += " " + stripped
    return [" ".join(f[1].split()) for f in forms]


class ManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.help = help_text.main_help(BINARY)
        cls.text = rendered()
        cls.sections = sections(cls.text)
        cls.forms = synopsis_forms(cls.sections.get("SYNOPSIS", ""))

    def test_formats_without_warnings(self):
        for command in (["groff", "-ww", "-z", "-man", PAGE], ["mandoc", "-Tlint", "-W", "style", PAGE]):
            r = subprocess.run(command, capture_output=True, text=True)
            self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""), " ".join(command))

    def test_has_the_sections_of_a_manual(self):
        for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "SCREENS AND KEYS", "FILES",
                     "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"):
            self.assertIn(name, self.sections)

    def test_every_command_has_a_synopsis_with_its_options(self):
        commands = help_text.commands(self.help)
        self.assertGreaterEqual(len(commands), 9, self.help)
        commands_text = " ".join(self.sections["COMMANDS"].split())
        for command in commands:
            with self.subTest(command=command):
                forms = [f for f in self.forms if f == "veldora " + command or f.startswith("veldora %s " % command)]
                self.assertTrue(forms, "no synopsis of veldora %s in %s" % (command, self.forms))
                self.assertIn("veldora " + command, commands_text)
                own = help_text.command_help(BINARY, command)
                self.assertTrue(own.startswith("usage: veldora " + command), own)
                for option in help_text.options(own):
                    self.assertTrue(any(option in f for f in forms),
                                    "%s of veldora %s is not in its synopsis %s" % (option, command, forms))

    def test_every_option_and_variable_is_described(self):
        options = " ".join(self.sections["OPTIONS"].split())
        for option in help_text.screen_options(self.help):
            self.assertTrue(option in options, "%s is not in OPTIONS" % option)
            self.assertTrue(any(option in f for f in self.forms), "%s is not in the SYNOPSIS" % option)
        for option in help_text.options(self.help):
            self.assertTrue(option in self.text, "%s is not in the manual" % option)
        environment = self.sections["ENVIRONMENT"]
        for variable in help_text.variables(self.help) | {"VELDORA_DATA"}:
            self.assertTrue(variable in environment, "%s is not in ENVIRONMENT" % variable)

    def test_names_every_table_and_field_of_the_data_directory(self):
        # The table definitions: every file name in quotes, every field as
        # {"NAME", 'TYPE', ...}; the manual gives a field as "NAME (TYPE".
        with open(TABLES) as f:
            schema = f.read()
        names = set(re.findall(r'"([A-Z_]+\.[A-Z]{3})"', schema))
        fields = set(re.findall(r'\{"([A-Z0-9_]+)", \'([A-Z])\'', schema))
        self.assertGreater(len(names), 15, TABLES)
        self.assertGreater(len(fields), 15, TABLES)
        files = " ".join(self.sections["FILES"].split())
        for name in sorted(names):
            self.assertTrue(name in files, "%s is not in FILES" % name)
        for name, kind in sorted(fields):
            self.assertTrue("%s (%s" % (name, kind) in files, "field %s (%s ...) is not in FILES" % (name, kind))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
