"""The statistics in a real terminal on the demonstration station's data:
INSTALL for 1990, the country, square and month tables and the contest
result on screen, equal to what `veldora stats` prints for 1990; the
country table printed to PRINTER.TXT; and `veldora map`'s picture parsed,
every worked square in it once, in the colour of its propagation."""

import collections
import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from dbfread import DBF

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
LOCATOR = "JN58TD"
ARGS = ["--locator", LOCATOR, "--call", "DL0VDA"]
YEAR = "1990"
COLOURS = {"TR": "#2e7d32", "AU": "#c62828", "ES": "#f9a825", "MS": "#1565c0", "other": "#8e24aa"}


def stats(data, report):
    out = subprocess.run([BINARY, "stats", data, "--year", YEAR, "--report", report, "--locator", LOCATOR],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return out.stdout.decode("utf-8").split("\n")[:-1]


class Statistics(unittest.TestCase):
    def test_screens_printout_and_command_agree(self):
        folder = tempfile.mkdtemp(prefix="veldora-e2e-stats-")
        demo = os.path.join(folder, "data")
        subprocess.run([BINARY, "demo", demo], stdout=subprocess.DEVNULL, check=True)
        expected = {r: stats(demo, r) for r in ("countries", "squares", "months", "contest")}
        with Session(BINARY, ARGS) as s:
            for name in os.listdir(demo):
                shutil.copy(os.path.join(demo, name), s.data)
            shutil.rmtree(folder)
            s.wait_text("EXIT")
            # The command only reads: it runs while the program holds the log.
            self.assertEqual(stats(s.data, "months"), expected["months"])
            s.send("Down", "Enter")  # STATISTICS
            s.wait_text("S T A T I S T I C S")
            s.wait_text(" <ESC> = EXIT ")
            self.assertEqual(s.lines()[3][3:59], " INSTALL    WAE    SQUARE    TABLE    PRINT    KON-STAT ")

            s.send("Enter")  # INSTALL
            s.wait_text("enter the year (0=ALL)")
            s.send(YEAR)
            s.wait_text("sure ?")
            s.send("y")
            s.wait(lambda s: os.path.exists(os.path.join(s.data, "STAT_KON.DAT")), "the contest file")
            s.wait_text(" <ESC> = EXIT ")
            for name in ("STAT.DAT", "WAE.STA", "LOC.STA", "STAT_KON.DAT"):
                self.assertTrue(os.path.exists(os.path.join(s.data, name)), name)
            self.assertFalse(os.path.exists(os.path.join(s.data, "STAT.TMP")))

            s.send("Right", "Enter")  # WAE
            s.wait_text("TOTAL")
            s.wait_text("<F3> - PRINT")
            countries = expected["countries"]
            shown = [row[20:56].rstrip() for row in s.lines()[6:21]]
            self.assertEqual(shown, countries[1:16])
            s.send("F3")
            s.wait_text("ready for printing?")
            s.send("y")
            printer = os.path.join(s.data, "PRINTER.TXT")
            s.wait(lambda s: os.path.exists(printer), "the printout")
            with open(printer, "rb") as f:
                printed = f.read().decode("cp437").split("\r\n")
            self.assertEqual(printed[0], "")
            self.assertEqual(printed[2], " " * 15 + "VHF - DX - STATISTICS               WKD WAE")
            self.assertEqual([line[15:].rstrip() for line in printed[7:]], countries[1:])
            s.send("Escape")
            s.wait_text(" <ESC> = EXIT ")

            s.send("Right", "Enter")  # SQUARE
            s.wait_text("LOCATOR")
            s.wait_text("<F3> - PRINT")
            squares = expected["squares"]
            self.assertEqual([row[20:56].rstrip() for row in s.lines()[6:21]], squares[1:16])
            s.send("Escape")
            s.wait_text(" <ESC> = EXIT ")

            s.send("Right", "Enter")  # TABLE
            s.wait_text("minimum of TROPO-QRB")
            s.send("Enter")
            s.wait_text("press any key to continue...")
            self.assertEqual([row[1:79].rstrip() for row in s.lines()[3:23]], expected["months"])
            s.send("Enter")
            s.wait_text(" <ESC> = EXIT ")

            s.send("Right", "Right", "Enter")  # KON-STAT
            s.wait_text("do you want to print the contest-log ?")
            self.assertEqual([row[3:75].rstrip() for row in s.lines()[10:17]], expected["contest"][:7])
            s.send("n")
            s.wait_text(" <ESC> = EXIT ")

            s.send("Escape")
            s.wait_text("VHF-LOG")
            self.assertEqual(s.leave_main_menu(), 0)

    def test_map_shows_every_worked_square_once_in_its_colour(self):
        folder = tempfile.mkdtemp(prefix="veldora-e2e-map-")
        data = os.path.join(folder, "data")
        subprocess.run([BINARY, "demo", data], stdout=subprocess.DEVNULL, check=True)
        # What to expect, read from the log by another dBASE reader.
        picture = os.path.join(folder, "squares.svg")
        subprocess.run([BINARY, "map", data, "--svg", picture, "--year", YEAR, "--locator", LOCATOR],
                       stdout=subprocess.DEVNULL, check=True)
        counts = collections.defaultdict(collections.Counter)
        calls = {r["CALL"]: r for r in DBF(os.path.join(data, "CALLS.DAT"), encoding="cp437")}
        rows = [(r["LOC"], r["PROP"], r["DATUM"]) for r in calls.values()]
        rows += [(calls[q["CALL"]]["LOC"] if q["CALL"] in calls else "", q["PROP"], q["DATUM"])
                 for q in DBF(os.path.join(data, "CALLS.QSO"), encoding="cp437")]
        for loc, prop, datum in rows:
            if datum is None or datum.year != int(YEAR) or len(loc) < 4:
                continue
            if not ("A" <= loc[0] <= "R" and "A" <= loc[1] <= "R" and loc[2:4].isdigit()):
                continue
            counts[loc[:4]][prop if prop in ("TR", "AU", "ES", "MS") else "other"] += 1
        order = ["TR", "AU", "ES", "MS", "other"]
        expected = {sq: COLOURS[max(order, key=lambda p: (c[p], -order.index(p)))] for sq, c in counts.items()}

        ns = {"svg": "http://www.w3.org/2000/svg"}
        root = ET.parse(picture).getroot()
        drawn = [r for r in root.iter("{http://www.w3.org/2000/svg}rect") if r.get("class") == "square"]
        names = [r.get("data-square") for r in drawn]
        self.assertEqual(len(names), len(set(names)))
        self.assertEqual({r.get("data-square"): r.get("fill") for r in drawn}, expected)
        self.assertIsNotNone(root.find(".//svg:rect[@id='own-square']", ns))
        self.assertEqual(root.find(".//svg:rect[@id='own-square']", ns).get("data-square"), "JN58")
        self.assertTrue(root.findall(".//svg:polyline[@class='ring']", ns))
        self.assertTrue([t for t in root.iter("{http://www.w3.org/2000/svg}text") if t.get("class") == "field"])
        shutil.rmtree(folder)


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
