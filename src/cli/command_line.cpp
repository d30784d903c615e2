/*
 * Sorts a command's words into operands and option settings by a table of options. Environment
 * values are entered first and the words after them, so the command line wins, and the last of a
 * repeated option wins too. Reading stops at the first fault, which is left in line.error beside
 * what was read so far, so callers look at error first.
 */
#include "cli/command_line.h"

#include "base/text.h"

namespace veldora::cli {

// An empty text means no problem and stays empty, so a check's result can be passed straight in.
std::string Setting::problem(const std::string& what) const { return what.empty() ? what : from + ": " + what; }

std::string LineError::text() const {
  switch (kind) {
    case Kind::needs_value:
      return "option " + name + " needs a value";
    case Kind::takes_no_value:
      return "option " + name + " takes no value";
    case Kind::unknown_option:
    case Kind::surplus_operand:
      break;
  }
  return "unknown option: " + escaped(word);
}

bool CommandLine::has(std::string_view option) const { return value(option) != nullptr; }

const Setting& CommandLine::setting(std::string_view option) const {
  // Static, so that the reference returned for an option not given stays valid.
  static const Setting none;
  for (const auto& [name, s] : settings_)
    if (name == option) return s;
  return none;
}

const std::string* CommandLine::value(std::string_view option) const {
  const Setting& s = setting(option);
  // The pointer reaches into this CommandLine and is good only as long as it lives. A flag is
  // stored with an empty value, so has() rests on given() and not on the text.
  return s.given() ? &s.value : nullptr;
}

CommandLine read_command_line(const std::vector<std::string>& words, std::span<const Option> options,
                              std::size_t most_operands, Env env) {
  CommandLine line;
  auto set = [&line](std::string_view name, Setting s) {
    for (auto& [n, old] : line.settings_)
      if (n == name) {
        old = std::move(s);
        return;
      }
    line.settings_.emplace_back(name, std::move(s));
  };
  if (env)
    for (const Option& o : options)
      if (o.variable)
        if (auto v = env(o.variable); v && !v->empty()) set(o.name, {*v, std::string(o.variable) + "=" + escaped(*v)});

  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // With no options in the table every word is an operand, even one that starts with '-'. A lone
    // "-" always is.
    if (options.empty() || w.size() < 2 || w[0] != '-') {
      if (line.operands.size() == most_operands) {
        line.error = LineError{LineError::Kind::surplus_operand, w, {}};
        return line;
      }
      line.operands.push_back(w);
      continue;
    }
    // Split at the first '=': "--dir=a=b" is --dir with the value "a=b". Without one, substr takes
    // the whole word.
    const std::size_t eq = w.find('=');
    const std::string name = w.substr(0, eq);
    const Option* o = nullptr;
    for (const Option& c : options)
      if (c.name == name) o = &c;
    if (!o) {
      line.error = LineError{LineError::Kind::unknown_option, w, name};
      return line;
    }
    if (!o->takes_value) {
      if (eq != std::string::npos) {
        line.error = LineError{LineError::Kind::takes_no_value, w, name};
        return line;
      }
      set(o->name, {"", name});
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = w.substr(eq + 1);
    } else if (o->value_optional) {
      // The next word is taken as the value only once all operands are there, since before that it
      // could be an operand itself.
      const bool next_is_value = i + 1 < words.size() && line.operands.size() == most_operands &&
                                 !(words[i + 1].size() >= 2 && words[i + 1][0] == '-');
      if (next_is_value) value = words[++i];
      set(o->name, {value, value.empty() ? name : name + " " + escaped(value)});
      continue;
    } else if (i + 1 < words.size()) {
      // A required value takes the next word whatever it looks like, even one starting with '-'.
      value = words[++i];
    } else {
      line.error = LineError{LineError::Kind::needs_value, w, name};
      return line;
    }
    set(o->name, {value, name + " " + escaped(value)});
  }
  return line;
}

}  // namespace veldora::cli
