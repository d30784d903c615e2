"""QSOs from the digital programs with the real binary and a sender of our
own that speaks their UDP protocol: both message types, schema 2 and 3, a
QSO announced again, a datagram that is none. Into the screen program in
tmux (the note, the call typed next is worked, `veldora stats` and `adif
export` beside it) and into `veldora listen` (alone, beside the program that
holds the directory, two of them on a multicast group, and killed again and
again while QSOs come); the log read back with dbfread."""

import collections
import os
import random
import select
import signal
import subprocess
import tempfile
import time
import unittest

from dbfread import DBF

import tmux_session
import wsjtx_sender as w
from tmux_session import Session

BINARY = tmux_session.main()
DAY = (2024, 8, 12)


def veldora(*args):
    return subprocess.run([BINARY] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                          text=True)


def log_qsos(data):
    """(call, date, mode, prop) of every QSO of the log: first QSOs, then further ones."""
    out = [(r["CALL"], r["DATUM"].strftime("%Y%m%d"), r["MODE"], r["PROP"])
           for r in DBF(os.path.join(data, "CALLS.DAT"), encoding="cp437")]
    out += [(r["CALL"], r["DATUM"].strftime("%Y%m%d"), r["MODE"], r["PROP"])
            for r in DBF(os.path.join(data, "CALLS.QSO"), encoding="cp437")]
    return out


def statuses(data):
    with open(os.path.join(data, "WSJTX.ADI"), encoding="ascii") as f:
        return "".join(line[22] for line in f if line.startswith("<APP_VELDORA_STATUS:1>"))


def the_evening(sender, sender_id="WSJT-X"):
    """SP4XYZ with both messages (schema 2 and 3) and announced again, a
    datagram that is none, and OH6XYZ from a program that sends QSO Logged only."""
    sender.send(w.heartbeat())
    sender.send(w.qso_logged("SP4XYZ", DAY, (21, 2, 15), (21, 14, 45), grid="KO03", schema=2, message_id=sender_id))
    sender.send(w.logged_adif(w.adif_record("SP4XYZ", DAY, (21, 2, 15), grid="KO03"), schema=3, message_id=sender_id))
    sender.send(w.logged_adif(w.adif_record("SP4XYZ", DAY, (21, 2, 15), grid="KO03"), schema=3, message_id=sender_id))
    sender.send(b"\xad\xbc\xcb\xda\x00\x00\x00\x03\x00\x00\x00\x0c\xff\xff\xff\xf0")  # a length past the end
    sender.send(w.qso_logged("OH6XYZ", DAY, (21, 30, 0), schema=3, message_id="JTDX", tail=b"later fields"))


EVENING = [("SP4XYZ", "20240812", "CW", "MS"), ("OH6XYZ", "20240812", "CW", "MS")]


class Listen:
    """`veldora listen` as a child; its lines read as they come."""

    def __init__(self, data, *args):
        self.p = subprocess.Popen([BINARY, "listen", data] + list(args), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        self.lines = []
        self.part = b""
        first = self.wait_line("veldora listen: hearing")
        self.port = int(first.split(" on ")[1].split(";")[0].rsplit(":", 1)[1])

    def wait_line(self, text, timeout=10.0):
        """The first line holding text, read as the bytes come (never
        buffered past what select sees)."""
        end = time.monotonic() + timeout
        fd = self.p.stdout.fileno()
        while True:
            for line in self.lines:
                if text in line:
                    return line
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("no line with %r; got %r" % (text, self.lines))
            r, _, _ = select.select([fd], [], [], left)
            if r:
                chunk = os.read(fd, 65536)
                if not chunk:
                    raise AssertionError("listen ended without %r; got %r, stderr %r"
                                         % (text, self.lines, self.p.stderr.read()))
                self.part += chunk
                *whole, self.part = self.part.split(b"\n")
                self.lines += [l.decode() for l in whole]

    def stop(self):
        self.p.send_signal(signal.SIGTERM)
        out, err = self.p.communicate(timeout=10)
        self.close()
        self.lines += (self.part + out).decode().splitlines()
        return self.p.returncode, err.decode()

    def kill(self):
        self.p.kill()
        self.p.communicate(timeout=10)
        self.close()

    def close(self):
        self.p.stdout.close()
        self.p.stderr.close()


class Wsjtx(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="veldora-e2e-wsjtx-")

    def tearDown(self):
        self.tmp.cleanup()

    def new_log(self, name="data"):
        data = os.path.join(self.tmp.name, name)
        self.assertEqual(veldora("init", data).returncode, 0)
        return data

    def test_into_the_screen_program(self):
        port = w.free_port()
        with Session(BINARY, ["--locator", "JN58TD", "--wsjtx=%d" % port, "--prop", "MS"]) as s:
            s.wait_text("EXIT")
            s.made_beside(BINARY, ["init", "{}"])
            sender = w.Sender(port)
            self.addCleanup(sender.close)
            the_evening(sender)
            # In the main menu: the note on the message line, then the
            # QSO Logged alone after its wait for a Logged ADIF.
            s.wait_text("1 QSO logged from WSJT-X: SP4XYZ")
            s.wait_text("1 QSO logged from JTDX: OH6XYZ")
            self.assertEqual(sorted(log_qsos(s.data)), sorted(EVENING))
            # The commands that only read run while the program is open.
            stats = veldora("stats", s.data, "--report", "months", "--locator", "JN58TD")
            self.assertEqual(stats.returncode, 0, stats.stderr)
            august = [line for line in stats.stdout.splitlines() if "August" in line]
            self.assertIn("│      2    │         2    ║", august[0])
            export = veldora("adif", "export", "--dir", s.data)
            self.assertEqual(export.returncode, 0, export.stderr)
            self.assertEqual(export.stdout.count("<CALL:6>"), 2)
            # The call typed next is a worked one.
            s.send("Enter")  # VHF-LOG
            s.wait_text(" INPUT ")
            s.send("Enter")  # INPUT
            s.wait_text("Call")
            s.send("sp4xyz", "Enter")
            s.wait_text("<F3> DELETE CALL")
            self.assertEqual(s.text_at(4, 20, 10), "SP4XYZ    ")
            self.assertEqual(s.text_at(10, 20, 6), "KO03  ")
            s.send("Escape")
            s.wait(lambda s: s.text_at(4, 20, 10) == "          ", "the call field again")
            # A QSO arriving at the call field goes in at once.
            sender.send(w.logged_adif(w.adif_record("G4ABC", DAY, (22, 0, 0))))
            s.wait_text("1 QSO logged from WSJT-X: G4ABC")
            s.send("Escape")
            s.wait_text(" INPUT ")
            s.send("Escape")
            s.wait_text("STATISTICS")
            self.assertEqual(s.leave_main_menu(), 0)
            self.assertEqual(sorted(log_qsos(s.data)), sorted(EVENING + [("G4ABC", "20240812", "CW", "MS")]))

    def test_listen_alone_and_beside_the_program(self):
        data = self.new_log()
        listen = Listen(data, "--wsjtx", "0")
        sender = w.Sender(listen.port)
        self.addCleanup(sender.close)
        the_evening(sender)
        listen.wait_line("SP4XYZ: logged as a new call")
        listen.wait_line("OH6XYZ: logged as a new call")
        listen.wait_line("ignored a datagram from 127.0.0.1 that cannot be read")
        self.assertEqual(sorted(log_qsos(data)), sorted(EVENING))
        self.assertEqual(statuses(data), "RLRL")
        # The screen program takes the directory: the QSOs wait in the
        # inbox, and the program writes them between keys.
        with Session(BINARY, ["--locator", "JN58TD", "--dir", data]) as s:
            s.wait_text("EXIT")
            sender.send(w.logged_adif(w.adif_record("G4ABC", DAY, (22, 0, 0))))
            listen.wait_line("another VELDORA is working on the data directory")
            s.wait_text("1 QSO logged from WSJT-X: G4ABC")
            self.assertEqual(s.leave_main_menu(), 0)
        # With the program gone, listen writes again.
        sender.send(w.logged_adif(w.adif_record("DL1ABC", DAY, (23, 0, 0))))
        listen.wait_line("DL1ABC: logged as a new call")
        status, err = listen.stop()
        self.assertEqual((status, err), (0, ""))
        self.assertIn("veldora listen: 6 QSOs heard, 3 logged", listen.lines[-1])
        self.assertEqual(len(log_qsos(data)), 4)

    def test_several_listeners_on_a_multicast_group(self):
        port = w.free_port()
        one, two = self.new_log("one"), self.new_log("two")
        listeners = [Listen(d, "--wsjtx", "224.0.0.1:%d" % port) for d in (one, two)]
        sender = w.Sender(port, "224.0.0.1", multicast=True)
        self.addCleanup(sender.close)
        sender.send(w.logged_adif(w.adif_record("SP4XYZ", DAY, (21, 2, 15))))
        for l in listeners:
            l.wait_line("SP4XYZ: logged as a new call")
            self.assertEqual(l.stop()[0], 0)
        for d in (one, two):
            self.assertEqual(log_qsos(d), [("SP4XYZ", "20240812", "CW", "MS")])

    def test_a_listen_killed_again_and_again_loses_and_doubles_nothing(self):
        data = self.new_log()
        port = w.free_port()
        rng = random.Random(21)
        sent = 0
        for round in range(6):
            listen = Listen(data, "--wsjtx", str(port), "--prop", "TR")
            sender = w.Sender(port)
            for _ in range(15):
                sent += 1
                call = "DL%dAB" % sent
                sender.send(w.logged_adif(w.adif_record(call, DAY, (sent // 60, sent % 60, 0), prop=None)))
                if rng.random() < 0.3:
                    time.sleep(0.002)
            time.sleep(rng.random() * 0.05)
            listen.kill()
            sender.close()
        # Started again, it drains what the inbox holds.
        listen = Listen(data, "--wsjtx", str(port))
        time.sleep(0.5)
        self.assertEqual(listen.stop()[0], 0)
        with open(os.path.join(data, "WSJTX.ADI"), encoding="ascii") as f:
            kept = [line.split("<CALL:")[1].split(">")[1].split()[0] for line in f if line.startswith("<APP")]
        logged = collections.Counter(q[0] for q in log_qsos(data))
        self.assertGreater(len(kept), 0)
        self.assertEqual(logged, collections.Counter(kept), "each QSO kept is logged once")
        self.assertNotIn("N", statuses(data))


if __name__ == "__main__":
    unittest.main()
