/*
 * Runs cli::parse_options over tables of command words and environment variables, and compares the
 * options it fills in or the message it refuses with. The variables of a row go into the shared
 * map fake_env, which lookup reads when the parser asks for a name, so the map must be set before
 * the call. An empty r.error means the words were accepted; where a row expects a refusal, the
 * options are not looked at.
 */
#include <gtest/gtest.h>

#include <map>

#include "cli/screen_options.h"
#include "fake_env.h"

namespace veldora {
namespace {

using test::fake_env;
using test::lookup;

// Call and locator come back in upper case from either source: dl1abc gives DL1ABC, and oe1xyz
// from VELDORA_CALL gives OE1XYZ. JN58 is too short for a locator, ZZ58TD starts with letters
// beyond R, and JN5ATD has a letter where a digit belongs.
TEST(Options, ParsesAndChecks) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string call, locator;
    // Says that some message is expected, not which one; the exact words are checked in the next
    // test.
    bool error;
  } cases[] = {
      {{}, {}, "", "", false},
      {{"--call", "dl1abc", "--locator", "jn58td"}, {}, "DL1ABC", "JN58TD", false},
      {{}, {{"VELDORA_CALL", "oe1xyz"}, {"VELDORA_LOCATOR", "JN88EF"}}, "OE1XYZ", "JN88EF", false},
      {{"--call", "DK0AB"}, {{"VELDORA_CALL", "OE1XYZ"}}, "DK0AB", "", false},
      {{"--call", "DL1ABCDEFGH"}, {}, "", "", true},
      {{"--locator", "JN58"}, {}, "", "", true},
      {{"--locator", "ZZ58TD"}, {}, "", "", true},
      {{"--locator", "JN5ATD"}, {}, "", "", true},
      {{"--frobnicate"}, {}, "", "", true},
      {{"--call"}, {}, "", "", true},
  };
  for (const auto& c : cases) {
    // Assigning replaces the whole map, so no variable of the row before is still set.
    fake_env = c.env;
    auto r = cli::parse_options(c.args, lookup);
    // A row without words has no args[0] to name it by.
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(!r.error.empty(), c.error) << what << ": " << r.error;
    if (c.error) continue;
    EXPECT_EQ(r.options.call, c.call) << what;
    EXPECT_EQ(r.options.locator, c.locator) << what;
  }
}

// "--option=value" is "--option value"; a wrong value is named as it was
// given, the environment variable with its value.
TEST(Options, ValuesAndTheirMessages) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string locator;
    // The whole message is compared, so the naming of the source and the escaping are fixed here
    // too; empty means that the row must be accepted.
    std::string error;
  } cases[] = {
      {{"--locator=jn58td", "--call=dl1abc", "--dir=/tmp"}, {}, "JN58TD", ""},
      {{"--printer=|lp -d x=y"}, {}, "", ""},
      {{}, {{"VELDORA_LOCATOR", "JN58"}}, "", "VELDORA_LOCATOR=JN58: not a 6-character locator such as JN58TD"},
      {{}, {{"VELDORA_LOCATOR", "GO85UW"}}, "", "VELDORA_LOCATOR=GO85UW: lies 3500 km or more from JN48OS"},
      {{"--locator", "\\N58TD"}, {}, "", "--locator \\N58TD: not a 6-character locator such as JN58TD"},
      {{"--locator=jn58"}, {}, "", "--locator jn58: not a 6-character locator such as JN58TD"},
      {{}, {{"VELDORA_CALL", "DL1ABC#"}}, "", "VELDORA_CALL=DL1ABC#: call sign may hold only letters, digits and '/'"},
      // A refused value is shown as text, its control bytes escaped.
      {{"--call", "\x1b]2;X\x07"}, {}, "", "--call \\x1B]2;X\\x07: call sign may hold only letters, digits and '/'"},
      {{}, {{"VELDORA_PRINTER", "| "}}, "", "VELDORA_PRINTER=| : no command after '|' in printer target"},
      {{"--printer="}, {}, "", "--printer : printer target is empty"},
      {{}, {{"VELDORA_LOCATOR", ""}}, "", ""},  // set to nothing: not set
      {{"--locator=JN58TD"}, {{"VELDORA_LOCATOR", "JN58"}}, "JN58TD", ""},  // the option wins
      {{"--colour=red"}, {}, "", "unknown option: --colour=red"},
      {{"--locator"}, {}, "", "option --locator needs a value"},
  };
  for (const auto& c : cases) {
    fake_env = c.env;
    auto r = cli::parse_options(c.args, lookup);
    EXPECT_EQ(r.error, c.error);
    // An accepted row has its locator compared and nothing else, so the row with --printer=|lp -d
    // x=y shows just that a second '=' in the value is no error.
    if (c.error.empty()) {
      EXPECT_EQ(r.options.locator, c.locator);
    }
  }
  // Cleared so that the checks below do not depend on which row comes last.
  fake_env = {};
  auto r = cli::parse_options({"--call=dk0ab", "--dir=data dir"}, lookup);
  EXPECT_EQ(r.options.call, "DK0AB");
  EXPECT_EQ(r.options.dir, "data dir");
}

// A target starting with '|' needs more than blanks behind it: "|lp -d office" passes and keeps
// its '|', while "|" and "| " are refused. Leaving the option out gives an empty target, but
// giving it an empty value is an error.
TEST(Options, PrinterTarget) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string printer;
    bool error;
  } cases[] = {
      {{}, {}, "", false},
      {{"--printer", "|lp -d office"}, {}, "|lp -d office", false},
      {{}, {{"VELDORA_PRINTER", "/tmp/report.txt"}}, "/tmp/report.txt", false},
      {{"--printer", "out.txt"}, {{"VELDORA_PRINTER", "|lp"}}, "out.txt", false},
      {{}, {{"VELDORA_PRINTER", "| "}}, "", true},
      {{"--printer", "|"}, {}, "", true},
      {{"--printer", ""}, {}, "", true},
      {{"--printer"}, {}, "", true},
  };
  for (const auto& c : cases) {
    fake_env = c.env;
    auto r = cli::parse_options(c.args, lookup);
    // The value tells these rows apart better than the first word, which is --printer wherever
    // there is one; the row with --printer alone is labelled "(env)" as well.
    std::string what = c.args.size() > 1 ? c.args[1] : "(env)";
    EXPECT_EQ(!r.error.empty(), c.error) << what << ": " << r.error;
    if (c.error) continue;
    EXPECT_EQ(r.options.printer, c.printer) << what;
  }
}

}  // namespace
}  // namespace veldora
