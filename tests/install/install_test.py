"""make install's layout under DESTDIR and PREFIX, the installed program
finding its shipped prefix table from its own place whatever the current
directory, and make uninstall taking everything away again."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE = sys.argv[1], sys.argv[2]
PREFIX = "/opt/ham"

# Installed file -> the file of the source tree it must be.
LAYOUT = {
    "share/veldora/WAEPRF.DAT": "data/WAEPRF.DAT",
    "share/veldora/WAEPRF.IDX": "data/WAEPRF.IDX",
    "share/veldora/WAEPRF.README.md": "data/WAEPRF.README.md",
    "share/man/man1/veldora.1": "man/veldora.1",
    "share/bash-completion/completions/veldora": "completion/veldora.bash",
}


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


class Install(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.destdir = os.path.join(self.tmp.name, "root")
        self.prefix = self.destdir + PREFIX
        # Nothing of the source tree or of another installation may answer.
        self.env = {k: v for k, v in os.environ.items() if k != "VELDORA_DATA"}
        r = subprocess.run(["cmake", "--install", BUILD, "--prefix", PREFIX], env=dict(self.env, DESTDIR=self.destdir),
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)

    def tearDown(self):
        self.tmp.cleanup()

    def test_layout(self):
        self.assertEqual(files_under(self.destdir),
                         sorted(os.path.join(PREFIX.lstrip("/"), f) for f in ["bin/veldora", *LAYOUT]))
        self.assertTrue(os.access(os.path.join(self.prefix, "bin/veldora"), os.X_OK))
        for installed, source in LAYOUT.items():
            self.assertTrue(filecmp.cmp(os.path.join(self.prefix, installed), os.path.join(SOURCE, source),
                                        shallow=False), installed)

    def test_init_copies_the_installed_prefix_table(self):
        binary = os.path.join(self.prefix, "bin/veldora")
        # Also reached through a link in another folder, as a PATH entry would be.
        links = os.path.join(self.tmp.name, "links")
        os.mkdir(links)
        os.symlink(binary, os.path.join(links, "veldora"))
        elsewhere = os.path.join(self.tmp.name, "elsewhere")
        os.mkdir(elsewhere)
        shipped = os.path.join(self.prefix, "share/veldora")
        for n, program in enumerate([binary, os.path.join(links, "veldora")]):
            with self.subTest(program=program):
                station = os.path.join(self.tmp.name, "station%d" % n)
                r = subprocess.run([program, "init", station], cwd=elsewhere, env=self.env, capture_output=True,
                                   text=True, timeout=60)
                self.assertEqual(r.returncode, 0, r.stderr)
                lines = r.stdout.splitlines()
                for name in ("WAEPRF.DAT", "WAEPRF.IDX"):
                    self.assertIn("created     %s/%s (copied from %s)" % (station, name, shipped), lines)
                    self.assertTrue(filecmp.cmp(os.path.join(station, name), os.path.join(shipped, name),
                                                shallow=False))

    def test_uninstall_removes_everything(self):
        # A folder of its own (share/veldora) goes; shared folders stay.
        r = subprocess.run(["cmake", "-DPREFIX=" + PREFIX, "-DDESTDIR=" + self.destdir, "-P",
                            os.path.join(SOURCE, "packaging/uninstall.cmake")], capture_output=True, text=True,
                           timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(files_under(self.destdir), [])
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "share/veldora")))
        self.assertTrue(os.path.isdir(os.path.join(self.prefix, "bin")))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
