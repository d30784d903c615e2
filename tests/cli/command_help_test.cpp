#include "cli/command_help.h"

#include <gtest/gtest.h>

#include "cli/usage.h"

namespace veldora {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The help of a command is its synopsis and its description from the
// program's usage text, and nothing of the other commands.
TEST(CommandHelp, TakesTheCommandsPartOfTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
    std::vector<std::string> holds, lacks;
  } cases[] = {
      {{"init", "--help"}, "usage: veldora init [DIR]", {"  init [DIR]      create", "installation needs"}, {"demo"}},
      // Both forms of adif; one when the second word names it, whatever follows.
      {{"adif", "-h"}, "usage: veldora adif export [FILE]", {"       veldora adif import FILE", "  adif import"}, {}},
      {{"adif", "import", "log.adi", "--band", "2m", "--help"},
       "usage: veldora adif import FILE",
       {"[--dry-run]", "  adif import     add"},
       {"export"}},
      {{"adif", "frob", "--help"}, "usage: veldora adif export [FILE]", {"adif import"}, {}},
      // A data directory after the command is no command word.
      {{"stats", "demo", "--help"}, "usage: veldora stats [DIR]", {"(year 0: all years", "[--locator LOC]"}, {"map"}},
      {{"callbook", "--help"}, "usage: veldora callbook import FILE", {"--replace lets"}, {"adif"}},
  };
  for (const auto& c : cases) {
    const auto help = cli::command_help(c.args, cli::usage_text());
    ASSERT_TRUE(help) << c.args[0];
    EXPECT_EQ(help->substr(0, help->find('\n')).substr(0, c.first_line.size()), c.first_line) << *help;
    for (const auto& h : c.holds) EXPECT_TRUE(has(*help, h)) << h << " in\n" << *help;
    for (const auto& l : c.lacks) EXPECT_FALSE(has(*help, l)) << l << " in\n" << *help;
  }
}

TEST(CommandHelp, OnlyForAListedCommandAskingForIt) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--help"}, {"init"}, {"init", "station"}, {"frob", "--help"}, {"--dir", "x", "--help"}};
  for (const auto& args : cases) EXPECT_FALSE(cli::command_help(args, cli::usage_text())) << args.size();
}

}  // namespace
}  // namespace veldora
