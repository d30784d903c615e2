// The one reader of command lines: the screen program and every command
// read their words with it, so that each takes "--option value" and
// "--option=value" alike and refuses what it cannot use in the same words.
//
// A word that begins with "-" and is longer than that is an option: the
// part before its first "=" names it, the rest is its value. An option that
// takes a value takes the text after "=" or else the next word, whatever
// that is; one given twice counts with its last value. Every other word is
// an operand, "-" and the empty word too. A command without options takes
// every word as an operand. An option may name an environment variable
// that gives its value when the option is not given; a variable set to the
// empty text counts as not set.
//
// An option whose value may be left out ("--wsjtx" alone, or
// "--wsjtx=2238") takes the text after "=", or else the next word when the
// command has no room for another operand and that word is not an option;
// given alone its value is the empty text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldora::cli {

// Looks up an environment variable (std::getenv, or a test's table).
using Env = std::optional<std::string> (*)(const char*);

struct Option {
  std::string_view name;          // "--size", "-h"
  bool takes_value = true;        // false: a flag such as "--replace"
  const char* variable = nullptr; // environment variable giving the value, or nullptr
  bool value_optional = false;    // the value may be left out (see above)
};

// A value and where it came from, so that a message names what the
// operator has to correct.
struct Setting {
  std::string value;
  std::string from;  // "--locator JN58" or "VELDORA_LOCATOR=JN58"; empty when neither gave it
  bool given() const { return !from.empty(); }
  // "FROM: what", or "" when what is "".
  std::string problem(const std::string& what) const;
};

// The first word the reader cannot use.
struct LineError {
  enum class Kind { unknown_option, needs_value, takes_no_value, surplus_operand };
  Kind kind;
  std::string word;  // as given
  std::string name;  // the option it names (empty for an operand)
  // "unknown option: --frob=1", "option --dir needs a value", "option
  // --dry-run takes no value", and for a surplus operand "unknown option:
  // WORD"; words shown escaped.
  std::string text() const;
};

// What the words say.
class CommandLine {
 public:
  std::vector<std::string> operands;
  std::optional<LineError> error;

  // True when the option was given (or its variable is set).
  bool has(std::string_view option) const;
  // The option's value and where it came from; empty when not given.
  const Setting& setting(std::string_view option) const;
  // The value, or nullptr when the option was not given.
  const std::string* value(std::string_view option) const;

 private:
  friend CommandLine read_command_line(const std::vector<std::string>&, std::span<const Option>, std::size_t, Env);
  std::vector<std::pair<std::string_view, Setting>> settings_;  // one per option given
};

// Reads words against the options of a command that takes at most
// most_operands operands. Stops at the first word it cannot use.
CommandLine read_command_line(const std::vector<std::string>& words, std::span<const Option> options,
                              std::size_t most_operands, Env env = nullptr);

}  // namespace veldora::cli
