#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/keys.h"

namespace veldora::platform {
namespace {

using std::chrono::milliseconds;

struct Case {
  std::string bytes;
  const char* keys;  // a key script (ui/keys.h)
};

std::vector<int> drain(KeyDecoder& d) {
  std::vector<int> out;
  while (auto k = d.next()) out.push_back(*k);
  return out;
}

// All bytes at once, then the silence that settles a trailing Esc.
std::vector<int> decode(const std::string& bytes) {
  KeyDecoder d;
  d.feed(bytes);
  d.idle(KeyDecoder::kEscWait);
  return drain(d);
}

std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "ESC ";
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X ", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
      out += ' ';
    }
  }
  return out;
}

void expect_cases(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), key::parse_script(c.keys)) << visible(c.bytes);
}

const std::string E = "\x1b";

TEST(KeyDecoder, CursorAndEditingKeysOfEveryTerminal) {
  expect_cases({
      // normal and application cursor mode (xterm, VTE, Konsole, tmux, screen)
      {E + "[A" + E + "[B" + E + "[C" + E + "[D", "Up Down Right Left"},
      {E + "OA" + E + "OB" + E + "OC" + E + "OD", "Up Down Right Left"},
      // Home and End in all their forms
      {E + "[H" + E + "OH" + E + "[1~" + E + "[7~", "Home Home Home Home"},
      {E + "[F" + E + "OF" + E + "[4~" + E + "[8~", "End End End End"},
      {E + "[2~" + E + "[3~" + E + "[5~" + E + "[6~", "Ins Del PgUp PgDn"},
      // xterm-style modifiers: 5 = Ctrl, 3 = Alt, 2 = Shift, 6 = Ctrl-Shift
      {E + "[1;5D" + E + "[1;5C" + E + "[1;5H" + E + "[1;5F", "CtrlLeft CtrlRight CtrlHome CtrlEnd"},
      {E + "[5;5~" + E + "[6;5~" + E + "[1;5~" + E + "[4;5~", "CtrlPgUp CtrlPgDn CtrlHome CtrlEnd"},
      {E + "[1;6D" + E + "[5D", "CtrlLeft CtrlLeft"},
      {E + "[1;2D" + E + "[1;3C" + E + "[1;5A" + E + "[1;5B", "Left Right Up Down"},
      // rxvt: Ctrl-cursor as SS3 lower case, Ctrl/Shift/Ctrl-Shift endings ^ $ @, Shift-cursor
      {E + "Od" + E + "Oc" + E + "Oa" + E + "Ob", "CtrlLeft CtrlRight Up Down"},
      {E + "[5^" + E + "[6^" + E + "[7^" + E + "[8^", "CtrlPgUp CtrlPgDn CtrlHome CtrlEnd"},
      {E + "[5$" + E + "[3$" + E + "[8@" + E + "[d", "PgUp Del CtrlEnd Left"},
      // keypad in application mode
      {E + "OM" + E + "Op" + E + "Oy" + E + "Ok", "Enter \"0\" \"9\" \"+\""},
  });
}

TEST(KeyDecoder, FunctionKeysInAllForms) {
  expect_cases({
      {E + "OP" + E + "OQ" + E + "OR" + E + "OS", "F1 F2 F3 F4"},           // xterm, VTE, Konsole, screen
      {E + "[11~" + E + "[12~" + E + "[13~" + E + "[14~", "F1 F2 F3 F4"},   // rxvt, old xterm
      {E + "[[A" + E + "[[B" + E + "[[C" + E + "[[D" + E + "[[E", "F1 F2 F3 F4 F5"},  // Linux console
      {E + "[15~" + E + "[17~" + E + "[18~" + E + "[19~" + E + "[20~" + E + "[21~", "F5 F6 F7 F8 F9 F10"},
      {E + "[1;2P" + E + "[1;5Q" + E + "O2R" + E + "[15;2~", "F1 F2 F3 F5"},  // with modifiers
      {E + "[23~" + E + "[24~" + E + "[25~" + E + "[34~", ""},                // F11, F12, rxvt Shift-F3..: no code
  });
}

TEST(KeyDecoder, ControlBytesAndText) {
  expect_cases({
      {"\r\n\x7f\x08\t", "Enter Enter Backspace Backspace Tab"},
      {"\x17\x01\x05\x18\x13\x1a", "CtrlW Home Up Down Left CtrlLeft"},  // control bytes are their codes
      {std::string(1, '\0') + "a", "\"a\""},
      {"dl1abc 9", "\"dl1abc 9\""},
      {"\xc3\xa4\xc3\x9f\xc3\x9c\xe2\x95\x94\xc2\xb0", "\"äßÜ╔°\""},  // UTF-8 to code page 437
      {"\xe2\x82\xac" "x\xc3\xb8" "y", "\"xy\""},                      // € and ø are not in code page 437
      {"\xe2\x98\xba\xe2\x86\x91z", "\"z\""},  // ☺ ↑: glyphs of control codes never become key codes
      {"\xc3(\xff\x80q", "\"(q\""},            // broken UTF-8 is dropped, the ASCII after it kept
  });
}

TEST(KeyDecoder, AltC) {
  expect_cases({
      {E + "c" + E + "C", "AltC AltC"},
      {"\xe3", "AltC"},                     // 8-bit Meta, alone
      {"\xe3" "a", "AltC \"a\""},           // 8-bit Meta, followed by text
      {"\xc3\xa3", "AltC"},                 // xterm eightBitInput in UTF-8 mode: U+00E3
      {"\xe3\x81\x82" "b", "\"b\""},        // a CJK character led by 0xE3 is text (and not in code page 437)
      {E + "x" + E + "1", ""},              // other Alt keys mean nothing to the program
  });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  expect_cases({
      {E + "[99~x", "\"x\""},
      {E + "[<0;12;5Mx", "\"x\""},          // a mouse report
      {E + "[200~x" + E + "[201~", "\"x\""}, // bracketed paste marks
      {E + "[Zx" + E + "[Ix" + E + "[?1;2cy", "\"xxy\""},
      {E + "[27;5;99~" + E + "[99u", ""},   // extended keyboard protocols
      {E + "O" + E + "[", ""},               // cut off by silence
      {E + "[1;5\rx", "Enter \"x\""},        // a control byte ends a broken sequence and counts
      {E + "[1" + E + "[A", "Up"},           // so does a new Esc
      {E + "[" + std::string(40, '1') + "~z", "\"z\""},
  });
}

TEST(KeyDecoder, EscAloneAndBeforeOtherKeys) {
  expect_cases({
      {E, "Esc"},
      {E + E, "Esc Esc"},
      {E + E + "[A", "Up"},  // rxvt's Alt-Up
      {E + "\r" + E + "\x7f", "Esc Enter Esc Backspace"},
      {E + "\xc3\xa4", "Esc \"ä\""},
  });
}

TEST(KeyDecoder, LoneEscWaitsForSilence) {
  KeyDecoder d;
  d.feed(E);
  EXPECT_TRUE(d.waiting());
  EXPECT_EQ(d.wait_left(), KeyDecoder::kEscWait);
  d.idle(milliseconds{10});
  d.idle(milliseconds{14});
  EXPECT_FALSE(d.next());
  EXPECT_EQ(d.wait_left(), milliseconds{1});
  d.idle(milliseconds{1});
  EXPECT_EQ(drain(d), std::vector<int>{key::Esc});
  EXPECT_FALSE(d.waiting());

  // Bytes that come in time make the Esc part of a sequence.
  d.feed(E);
  d.idle(milliseconds{20});
  d.feed("[");
  d.idle(milliseconds{20});
  d.feed("B");
  EXPECT_EQ(drain(d), std::vector<int>{key::Down});
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  const std::vector<Case> cases = {
      {E + "[1;5D", "CtrlLeft"}, {E + "[[C", "F3"},     {E + "OP", "F1"},
      {E + "[21~", "F10"},       {E + E + "OA", "Up"},  {"\xe2\x95\x9d", "\"╝\""},
      {"\xe3", "AltC"},          {E + "[5^", "CtrlPgUp"}, {E + "[<0;1;1m", ""},
  };
  for (const auto& c : cases) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d;
      d.feed(c.bytes.substr(0, cut));
      d.idle(milliseconds{20});
      EXPECT_FALSE(d.next()) << visible(c.bytes) << " cut at " << cut;
      d.feed(c.bytes.substr(cut));
      d.idle(KeyDecoder::kEscWait);
      EXPECT_EQ(drain(d), key::parse_script(c.keys)) << visible(c.bytes) << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace veldora::platform
