#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/command_help.h"
#include "cli/commands.h"
#include "fake_env.h"
#include "table/table_fixture.h"

namespace veldora::cli {
namespace {

using test::fake_env;
using test::lookup;

constexpr Option kOptions[] = {{"--dir"},
                               {"--call", true, "VELDORA_CALL"},
                               {"--dry-run", false},
                               {"--wsjtx", true, "VELDORA_WSJTX", true}};

// What the reader made of the words, in one line: the operands, the
// options with their values and sources, or the refusal.
std::string read(const std::vector<std::string>& words, std::size_t most_operands = 1) {
  const CommandLine line = read_command_line(words, kOptions, most_operands, lookup);
  if (line.error) return "error: " + line.error->text();
  std::string s;
  for (const auto& o : line.operands) s += "[" + o + "] ";
  for (const char* name : {"--dir", "--call", "--dry-run", "--wsjtx"})
    if (line.has(name)) s += std::string(name) + "=" + line.setting(name).value + " (" + line.setting(name).from + ") ";
  return s;
}

TEST(CommandLine, ReadsOptionsSpacedOrJoinedAndOperands) {
  struct Case {
    std::vector<std::string> words;
    std::map<std::string, std::string> env;
    std::string read;
  } cases[] = {
      {{"log.adi", "--dir", "st"}, {}, "[log.adi] --dir=st (--dir st) "},
      {{"--dir=st", "log.adi"}, {}, "[log.adi] --dir=st (--dir st) "},
      {{"--dir=a=b"}, {}, "--dir=a=b (--dir a=b) "},
      {{"--dir="}, {}, "--dir= (--dir ) "},
      // The next word is the value, whatever it is.
      {{"--dir", "--dry-run"}, {}, "--dir=--dry-run (--dir --dry-run) "},
      {{"--dir", "a", "--dir=b"}, {}, "--dir=b (--dir b) "},
      {{"--dry-run"}, {}, "--dry-run= (--dry-run) "},
      // "-" and the empty word are operands.
      {{"-"}, {}, "[-] "},
      {{""}, {}, "[] "},
      // A variable gives what the option does not; the option wins, an
      // empty variable is not set.
      {{}, {{"VELDORA_CALL", "dl0vda"}}, "--call=dl0vda (VELDORA_CALL=dl0vda) "},
      {{"--call=DK0AB"}, {{"VELDORA_CALL", "dl0vda"}}, "--call=DK0AB (--call DK0AB) "},
      {{}, {{"VELDORA_CALL", ""}}, ""},
      {{"--call", "\x1b[2J"}, {}, "--call=\x1b[2J (--call \\x1B[2J) "},
      {{"--frob=1"}, {}, "error: unknown option: --frob=1"},
      {{"-x"}, {}, "error: unknown option: -x"},
      {{"--dir"}, {}, "error: option --dir needs a value"},
      {{"--dry-run=yes"}, {}, "error: option --dry-run takes no value"},
      {{"a", "b"}, {}, "error: unknown option: b"},
      {{"a", "\x07"}, {}, "error: unknown option: \\x07"},
  };
  for (const auto& c : cases) {
    fake_env = c.env;
    EXPECT_EQ(read(c.words), c.read) << (c.words.empty() ? "(none)" : c.words[0]);
  }
  fake_env = {};
}

// A value that may be left out: after "=", or the next word only where
// it cannot be an operand and is no option.
TEST(CommandLine, AnOptionalValueNeverTakesAnOperandOrAnOption) {
  struct Case {
    std::vector<std::string> words;
    std::size_t most_operands;
    std::string read;
  } cases[] = {
      {{"--wsjtx"}, 0, "--wsjtx= (--wsjtx) "},
      {{"--wsjtx=2238"}, 1, "--wsjtx=2238 (--wsjtx 2238) "},
      {{"--wsjtx", "2238"}, 0, "--wsjtx=2238 (--wsjtx 2238) "},
      {{"--wsjtx", "--dry-run"}, 0, "--dry-run= (--dry-run) --wsjtx= (--wsjtx) "},
      {{"--wsjtx", "log"}, 1, "[log] --wsjtx= (--wsjtx) "},
      {{"log", "--wsjtx", "2238"}, 1, "[log] --wsjtx=2238 (--wsjtx 2238) "},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.words, c.most_operands), c.read) << c.words.back();
}

TEST(CommandLine, ACommandWithoutOptionsTakesEveryWordAsAnOperand) {
  const CommandLine line = read_command_line({"--force", "-"}, {}, 2);
  EXPECT_FALSE(line.error);
  EXPECT_EQ(line.operands, (std::vector<std::string>{"--force", "-"}));
}

// Every command of the table finds its usage line in the usage text.
TEST(CommandLine, EveryCommandHasItsUsageLine) {
  for (const Command& c : commands())
    EXPECT_EQ(usage_line(std::string(c.name)).rfind("usage: veldora " + std::string(c.name) + " ", 0), 0u) << c.name;
}

// Each option of each command works the same written "--option value" and
// "--option=value": each pair of command lines runs in a data directory of
// its own, and both say the same.
class EqualForms : public table::testing::TempDir {
 protected:
  struct Outcome {
    int status;
    std::string out, err;
  };
  // Runs the command line in root, where the demonstration station is "st".
  Outcome run(const std::string& root, const std::vector<std::string>& line) {
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(root);
    std::ostringstream out, err;
    Outcome o{2, "", ""};
    for (const Command& c : commands())
      if (c.name == line[0]) o.status = c.run({line.begin() + 1, line.end()}, Io{out, err});
    std::filesystem::current_path(here);
    o.out = out.str();
    // An ADIF file's header names when and from where it was written.
    if (const std::size_t eoh = o.out.find("<EOH>"); eoh != std::string::npos) o.out = o.out.substr(eoh);
    o.err = err.str();
    return o;
  }
  void station(const std::string& root) {
    std::filesystem::create_directory(root);
    std::ostringstream out, err;
    ASSERT_EQ(run_demo_command({root + "/st", "--size", "60", "--seed", "3"}, out, err), 0) << err.str();
    table::testing::spit(root + "/qsos.adi",
                         "<CALL:5>DK1AA<QSO_DATE:8>19900101<BAND:4>70cm<MODE:3>FT8<EOR>\n"
                         "<CALL:5>DK1AB<QSO_DATE:8>19900102<BAND:2>2m<MODE:2>CW<EOR>\n");
  }
};

TEST_F(EqualForms, EveryOptionTakesItsValueBothWays) {
  station("spaced");
  station("joined");
  const std::vector<std::vector<std::string>> spaced[] = {
      {{"squares", "st"}, {"--call", "dl0vda"}},
      {{"demo", "new"}, {"--size", "12"}, {"--seed", "7"}},
      {{"adif", "export"}, {"--dir", "st"}, {"--year", "1990"}, {"--band", "70cm"}, {"--time-on", "1200"},
       {"--call", "DL0VDA"}, {"--locator", "JN58TD"}},
      {{"adif", "import", "qsos.adi"}, {"--dir", "st"}, {"--band", "70cm"}, {"--prop", "ms"},
       {"--mode-map", "FT8=CW"}, {"--dry-run"}},
      {{"stats", "st"}, {"--year", "1990"}, {"--report", "qsos"}, {"--min", "500"}, {"--prop", "es"},
       {"--locator", "JN58TD"}},
      {{"stats", "st"}, {"--report", "months"}, {"--min", "800"}, {"--locator", "JN58TD"}, {"--csv"}},
      {{"map", "st"}, {"--svg", "m.svg"}, {"--year", "1990"}, {"--locator", "JN58TD"}},
  };
  for (const auto& parts : spaced) {
    std::vector<std::string> a, b;
    for (const auto& p : parts) {
      a.insert(a.end(), p.begin(), p.end());
      if (p.size() == 2 && p[0].rfind("--", 0) == 0) b.push_back(p[0] + "=" + p[1]);
      else b.insert(b.end(), p.begin(), p.end());
    }
    const Outcome x = run("spaced", a), y = run("joined", b);
    EXPECT_EQ(x.status, 0) << a[0] << ": " << x.err;
    EXPECT_EQ(y.status, x.status) << b[0] << ": " << y.err;
    EXPECT_EQ(y.out, x.out) << b[0];
    EXPECT_EQ(y.err, x.err) << b[0];
  }
}

}  // namespace
}  // namespace veldora::cli
