"""The callbook in a real terminal on the demonstration station's callbook of
20,000 calls: entering the menu with both indexes missing builds them, a call
is looked up and saved unchanged, a new call is saved, the browse shows the
calls of a CALL filter, and the log's UPDATE completes locators from it. A
program killed while the callbook is in use leaves 03 there, and the next run
puts it back to 00 at its start. `od` shows 00 in the callbook's first byte after
each use, after leaving the menu and after the program has ended."""

import os
import struct
import subprocess
import unittest

import tmux_session
from tmux_session import Session

BINARY = tmux_session.main()
ARGS = ["--locator", "JN58TD"]


def first_byte(path):
    return subprocess.run(["od", "-An", "-tx1", "-N1", path], stdout=subprocess.PIPE, check=True,
                          text=True).stdout.strip()


def calls(path):
    """The CALL field of every record, read from the bytes as another program would."""
    with open(path, "rb") as f:
        data = f.read()
    count, header_len, record_len = struct.unpack("<IHH", data[4:12])
    offset, pos = 1, 32
    while data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b"\0")[0].decode()
        length = data[pos + 16]
        if name == "CALL":
            break
        offset += length
        pos += 32
    return [data[header_len + i * record_len + offset:header_len + i * record_len + offset + length]
            .decode("cp437").strip() for i in range(count)]


class Callbook(unittest.TestCase):
    def test_menu_lookup_save_and_filtered_browse(self):
        with Session(BINARY, ARGS) as s:
            s.wait_text("EXIT")
            # The running program holds the directory: the station is made beside it.
            s.made_beside(BINARY, ["demo", "{}", "--size", "2000"], skip=lambda n: n in ("CALL.VHF", "LOC.VHF"))
            book = os.path.join(s.data, "CALLBOOK.DAT")
            for name in ("CALL.VHF", "LOC.VHF"):
                self.assertFalse(os.path.exists(os.path.join(s.data, name)))
            known = calls(book)
            self.assertEqual(len(known), 20000)
            self.assertEqual(first_byte(book), "00")

            s.send("Down", "Down", "Enter")  # CALLBOOK
            s.wait_text(" ESC = EXIT ")
            self.assertIn("C A L L B O O K", s.lines()[1])
            self.assertEqual(s.lines()[3][3:31], " INPUT     SELECT    OUTPUT ")
            for name in ("CALL.VHF", "LOC.VHF"):
                self.assertTrue(os.path.exists(os.path.join(s.data, name)), name)
            self.assertEqual(first_byte(book), "00")

            # A lookup: the entry is shown and saved as it stands.
            call = known[1234]
            s.send("Enter")
            s.wait_text("Call···········")
            s.send(call.lower(), "Enter")
            s.wait_text("call exists, change ?")
            self.assertEqual(s.text_at(5, 20, len(call)), call)
            self.assertEqual(first_byte(book), "03")  # in use
            s.send("y")
            s.wait_text("F2 - SAVE")
            s.send("F2")
            s.wait(lambda s: "F2 - SAVE" not in s.lines()[23], "the form closed")
            self.assertEqual(first_byte(book), "00")

            # A new call.
            s.send("zz9zz", "Enter")
            s.wait_text("F2 - SAVE")
            s.send("dl", "Enter", "jn58a", "jn58td", "F2")
            s.wait(lambda s: "F2 - SAVE" not in s.lines()[23], "the form closed")
            s.send("Escape")
            s.wait_text(" ESC = EXIT ")
            after = calls(book)
            self.assertEqual(len(after), 20001)
            self.assertEqual(after[-1], "ZZ9ZZ")
            self.assertEqual(first_byte(book), "00")

            # SELECT, FILTER, Call with a prefix, then OUTPUT.
            prefix = call[:3]
            s.send("Right", "Enter")
            s.wait_text("SORT-MODE  ")
            s.send("Down", "Enter")
            s.wait_text(" Call-string ")
            s.send("Home", "Down", "Down", "Enter")
            s.wait_text("Call·········· ")
            s.send(prefix.lower(), "Enter")
            s.wait_text("CALL = " + prefix)
            s.send("Right", "Enter")  # OUTPUT
            s.wait_text("usable keys")
            rows = s.lines()
            self.assertEqual(rows[3][3:29], "CALL       │ WAE │ LOC   │")
            shown = [r[3:13].strip() for r in rows[5:22] if r[3:13].strip()]
            wanted = [c for c in after if c.startswith(prefix)]
            self.assertEqual(shown, wanted[:len(shown)])
            self.assertEqual(len(shown), min(17, len(wanted)))
            self.assertEqual(first_byte(book), "03")
            s.send("Escape")
            s.wait_text(" ESC = EXIT ")
            self.assertEqual(first_byte(book), "00")

            s.send("Escape")  # back to the main menu
            s.wait_text("VHF-LOG")
            self.assertEqual(first_byte(book), "00")

            # The log's UPDATE completes the demonstration log's bare squares.
            s.send("Home", "Enter")
            s.wait_text(" <ESC> = EXIT ")
            s.send("End", "Enter")
            s.wait_text("Ready for update ?")
            s.send("y")
            s.wait_text("EXTENDED LOCATORS :")
            self.assertGreater(int(s.text_at(23, 23, 4)), 0)
            self.assertEqual(first_byte(book), "00")
            s.send("Enter")
            s.wait_text(" <ESC> = EXIT ")
            s.send("Escape")
            s.wait_text("VHF-LOG")
            self.assertEqual(s.leave_main_menu(), 0)
            self.assertEqual(first_byte(book), "00")

    def test_killed_in_the_middle_of_a_use_then_a_normal_run(self):
        with Session(BINARY, ARGS) as first:
            first.wait_text("EXIT")
            first.made_beside(BINARY, ["demo", "{}", "--size", "200"])
            book = os.path.join(first.data, "CALLBOOK.DAT")
            call = calls(book)[7]
            first.send("Down", "Down", "Enter")
            first.wait_text(" ESC = EXIT ")
            first.send("Enter", call, "Enter")
            first.wait_text("call exists, change ?")
            self.assertEqual(first_byte(book), "03")
            os.kill(first.program_pid(), 9)
            first.exit_status()
            self.assertEqual(first_byte(book), "03")
            # The next run on the same directory puts it at rest before anything else.
            with Session(BINARY, ARGS + ["--dir", first.data]) as second:
                second.wait_text("EXIT")
                self.assertEqual(first_byte(book), "00")
                second.send("Down", "Down", "Enter")
                second.wait_text(" ESC = EXIT ")
                second.send("Enter", call, "Enter")
                second.wait_text("call exists, change ?")
                second.send("n", "Escape", "Escape")
                second.wait_text("VHF-LOG")
                self.assertEqual(first_byte(book), "00")
                self.assertEqual(second.leave_main_menu(), 0)


if __name__ == "__main__":
    tmux_session.need_tmux()
    unittest.main()
