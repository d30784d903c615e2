/*
 * Runs the option parser over tables of arguments and environments and checks the values or the
 * presence of an error. The parser gets its environment through a lookup function, so each case
 * fills a map and the real environment plays no part. An option on the command line goes before
 * its variable, and values from either source are checked.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/options.h"

namespace veldora {
namespace {

std::map<std::string, std::string> fake_env;
std::optional<std::string> lookup(const char* name) {
  auto it = fake_env.find(name);
  // An unset variable gives nullopt, which differs from one set to an empty text.
  if (it == fake_env.end()) return std::nullopt;
  return it->second;
}

TEST(Options, ParsesAndChecks) {
  // Small letters come back as capitals. The refused values are a call of 11 characters, a locator
  // of four, one whose field letters lie beyond R, and one with a letter in place of a digit.
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string call, locator;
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
    fake_env = c.env;
    auto r = app::parse_options(c.args, lookup);
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(!r.error.empty(), c.error) << what << ": " << r.error;
    // After an error the options are not looked at.
    if (c.error) continue;
    EXPECT_EQ(r.options.call, c.call) << what;
    EXPECT_EQ(r.options.locator, c.locator) << what;
  }
}

TEST(Options, PrinterTarget) {
  // A target that starts with a bar is a command, and the bar stays in the stored value. A bar
  // with nothing but blanks after it is refused, as is an empty value given outright; no option at
  // all simply leaves the target empty.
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
    auto r = app::parse_options(c.args, lookup);
    std::string what = c.args.size() > 1 ? c.args[1] : "(env)";
    EXPECT_EQ(!r.error.empty(), c.error) << what << ": " << r.error;
    if (c.error) continue;
    EXPECT_EQ(r.options.printer, c.printer) << what;
  }
}

}  // namespace
}  // namespace veldora
