"""`veldora adif export` and `import` with the real binary: refused while the
program runs on the directory; the round trip through an empty log, read back
with dbfread and dbf; the progress bar on a terminal; an import killed half
way leaves whole records, and a second run completes the log."""

import os
import pty
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import dbfread

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()


def veldora(*args, env=None):
    return subprocess.run([BINARY] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                          env=dict(os.environ, **(env or {})))


def records(path):
    """The text after <EOH>: the records as written."""
    with open(path, "rb") as f:
        text = f.read()
    return text[text.index(b"<EOH>"):]


class Adif(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="veldora-e2e-adif-")
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def at(self, *names):
        return os.path.join(self.dir, *names)

    def test_export_beside_the_program_then_the_round_trip(self):
        with Session(BINARY, ["--locator", "JN58TD"]) as s:
            s.wait_text("EXIT")
            s.made_beside(BINARY, ["demo", "{}", "--size", "300"])
            # The import writes: refused while the program holds the log.
            busy = veldora("adif", "import", self.at("a.adi"), "--dir", s.data)
            self.assertEqual(busy.returncode, 2)
            station = {"VELDORA_CALL": "DL0VDA", "VELDORA_LOCATOR": "JN58TD"}
            # The export only reads, so it runs while the program is open.
            first = veldora("adif", "export", self.at("a.adi"), "--dir", s.data, env=station)
            self.assertEqual(first.returncode, 0, first.stderr)
            self.assertEqual(first.stderr.decode(), "veldora: adif export: 750 QSOs written to %s\n" % self.at("a.adi"))
            self.assertEqual(s.leave_main_menu(), 0)

        self.assertEqual(veldora("init", self.at("empty")).returncode, 0)
        imported = veldora("adif", "import", self.at("a.adi"), "--dir", self.at("empty"))
        self.assertEqual(imported.returncode, 0, imported.stderr)
        self.assertEqual(imported.stdout, b"")
        again = veldora("adif", "export", self.at("b.adi"), "--dir", self.at("empty"), env=station)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(records(self.at("a.adi")), records(self.at("b.adi")))

        calls = list(dbfread.DBF(self.at("empty", "CALLS.DAT"), encoding="cp437"))
        qsos = list(dbfread.DBF(self.at("empty", "CALLS.QSO"), encoding="cp437"))
        self.assertEqual((len(calls), len(qsos)), (300, 450))
        try:
            import dbf
        except ImportError:
            return
        # python3-dbf opens only names ending in .dbf: it reads a copy.
        shutil.copyfile(self.at("empty", "CALLS.DAT"), self.at("calls.dbf"))
        table = dbf.Table(self.at("calls.dbf"), codepage="cp437")
        table.open(dbf.READ_ONLY)
        self.assertEqual(len(table), 300)
        self.assertEqual(sorted(r.call.strip() for r in table), sorted(r["CALL"] for r in calls))
        table.close()

    def test_a_progress_bar_on_a_terminal(self):
        self.assertEqual(veldora("demo", self.at("demo"), "--size", "2000").returncode, 0)
        self.assertEqual(veldora("adif", "export", self.at("a.adi"), "--dir", self.at("demo")).returncode, 0)
        self.assertEqual(veldora("init", self.at("empty")).returncode, 0)
        master, slave = pty.openpty()
        p = subprocess.Popen([BINARY, "adif", "import", self.at("a.adi"), "--dir", self.at("empty")],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=slave)
        os.close(slave)
        out = b""
        while True:
            ready, _, _ = select.select([master], [], [], 30)
            if not ready:
                break
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
        os.close(master)
        self.assertEqual(p.wait(timeout=30), 0)
        self.assertIn(b"\r  [" + b"#" * 40 + b"] 100%", out)
        self.assertIn(b"calls added", out)
        # Without a terminal there is no bar.
        plain = veldora("adif", "import", self.at("a.adi"), "--dir", self.at("empty"), "--dry-run")
        self.assertNotIn(b"\r", plain.stderr)

    def test_a_killed_import_leaves_whole_records(self):
        self.assertEqual(veldora("demo", self.at("demo"), "--size", "40000").returncode, 0)
        self.assertEqual(veldora("adif", "export", self.at("a.adi"), "--dir", self.at("demo")).returncode, 0)
        self.assertEqual(veldora("init", self.at("empty")).returncode, 0)
        qso_table = self.at("empty", "CALLS.QSO")
        empty_size = os.path.getsize(qso_table)
        p = subprocess.Popen([BINARY, "adif", "import", self.at("a.adi"), "--dir", self.at("empty")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 30
        while os.path.getsize(qso_table) < empty_size + 19 * 5000 and time.monotonic() < end:
            time.sleep(0.002)
        p.send_signal(signal.SIGKILL)
        p.wait(timeout=30)
        if p.returncode != -signal.SIGKILL:
            self.skipTest("the import ended before it could be killed")

        calls = list(dbfread.DBF(self.at("empty", "CALLS.DAT"), encoding="cp437"))
        qsos = list(dbfread.DBF(qso_table, encoding="cp437"))
        self.assertGreater(len(qsos), 0)
        for r in calls:
            self.assertTrue(r["CALL"] and r["DATUM"] and r["MODE"] and r["PROP"], r)
        for r in qsos:
            self.assertTrue(r["CALL"] and r["DATUM"] and r["MODE"] and r["PROP"], r)

        rest = veldora("adif", "import", self.at("a.adi"), "--dir", self.at("empty"))
        self.assertEqual(rest.returncode, 0, rest.stderr)
        self.assertEqual(len(list(dbfread.DBF(self.at("empty", "CALLS.DAT")))), 40000)
        self.assertEqual(len(list(dbfread.DBF(qso_table))), 60000)
        self.assertEqual(records(self.at("a.adi")),
                         records_of_export(self.at("empty"), self.at("b.adi"), self))


def records_of_export(data, path, test):
    done = veldora("adif", "export", path, "--dir", data)
    test.assertEqual(done.returncode, 0, done.stderr)
    return records(path)


if __name__ == "__main__":
    unittest.main()
