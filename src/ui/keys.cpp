/*
 * Translates key codes to names and back through one table, searched from the top in both
 * directions, and turns a key script into the list of codes it stands for. A script's unquoted
 * words go through the same table, its quoted text through the code page conversion.
 */
#include "ui/keys.h"

#include <stdexcept>
#include <utility>

#include "base/cp437.h"

namespace veldora::key {
namespace {

// Where two names share a code (Ctrl-End and Ctrl-W) the first one names it.
const std::pair<const char*, int> kNames[] = {
    {"Enter", Enter},       {"Esc", Esc},           {"Up", Up},
    {"Down", Down},         {"Left", Left},         {"Right", Right},
    {"Home", Home},         {"End", End},           {"PgUp", PgUp},
    {"PgDn", PgDn},         {"CtrlHome", CtrlHome}, {"CtrlEnd", CtrlEnd},
    {"CtrlW", CtrlW},       {"CtrlPgUp", CtrlPgUp}, {"CtrlPgDn", CtrlPgDn},
    {"CtrlLeft", CtrlLeft}, {"CtrlRight", CtrlRight}, {"Ins", Ins},
    {"Del", Del},           {"Backspace", Backspace}, {"Tab", Tab},
    {"F1", F1},             {"F2", F2},             {"F3", F3},
    {"F4", F4},             {"F5", F5},             {"F6", F6},
    {"F7", F7},             {"F8", F8},             {"F9", F9},
    {"F10", F10},           {"AltC", AltC},         {"Space", ' '},
    {"Idle", Idle},
};

}  // namespace

// The comparison is exact, capitals included: "enter" gives nullopt.
std::optional<int> from_name(std::string_view n) {
  for (const auto& [nm, code] : kNames)
    if (n == nm) return code;
  return std::nullopt;
}

std::string name(int code) {
  // The blank is passed over here so that it comes out in quotes like other characters; its table
  // name serves only for reading. A code with neither name nor character, such as 127, becomes
  // "#127".
  for (const auto& [nm, c] : kNames)
    if (c == code && code != ' ') return nm;
  if (printable(code)) {
    std::string s = "\"";
    s += utf8(std::string(1, static_cast<char>(code)));
    s += '"';
    return s;
  }
  return "#" + std::to_string(code);
}

std::vector<int> parse_script(std::string_view s) {
  std::vector<int> out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') { ++i; continue; }
    if (s[i] == '"') {
      // The text runs to the very next quote, with no escape for a quote inside it. Blanks within
      // it are typed as keys.
      size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unterminated text in key script");
      // Unsigned bytes keep the upper half positive: ä is 0x84 and goes out as 132, not as -124,
      // which would not count as printable.
      for (unsigned char c : cp437(s.substr(i + 1, end - i - 1))) out.push_back(c);
      i = end + 1;
      continue;
    }
    // Only a blank ends a name, so a quote directly behind one becomes part of it and the name is
    // unknown.
    size_t end = s.find(' ', i);
    if (end == std::string_view::npos) end = s.size();
    auto tok = s.substr(i, end - i);
    auto code = from_name(tok);
    if (!code) throw std::invalid_argument("unknown key name: " + std::string(tok));
    out.push_back(*code);
    i = end;
  }
  return out;
}

}  // namespace veldora::key
