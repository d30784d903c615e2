#include "cli/command_help.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "cli/usage.h"

namespace veldora::cli {
namespace {

// One form of a command in the synopsis: its command words ("adif",
// "export") and its lines, the first without its "usage:" lead.
struct Form {
  std::vector<std::string> words;
  std::vector<std::string> lines;
};

bool lower_word_char(char c) { return c >= 'a' && c <= 'z'; }

// The command words at the start of text: lower-case words, each after a
// single blank, up to a placeholder, an option or a wider gap.
std::vector<std::string> command_words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size() && lower_word_char(text[i])) {
    std::size_t end = i;
    while (end < text.size() && lower_word_char(text[end])) ++end;
    words.push_back(text.substr(i, end - i));
    if (end + 1 >= text.size() || text[end] != ' ' || !lower_word_char(text[end + 1])) break;
    i = end + 1;
  }
  return words;
}

constexpr std::string_view kLead = "usage: ";
constexpr std::string_view kIndent = "       ";  // as wide as the lead
constexpr std::string_view kProgram = "veldora ";

// The synopsis at the head of usage: "usage: veldora ..." and the lines
// "       veldora ..." below it, each with its continuation lines.
std::vector<Form> synopsis(const std::vector<std::string>& lines) {
  std::vector<Form> forms;
  for (std::size_t i = 0; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& l = lines[i];
    const bool first = l.rfind(kLead, 0) == 0, further = l.rfind(kIndent, 0) == 0;
    const std::string rest = (first || further) ? l.substr(kLead.size()) : std::string();
    if (rest.rfind(kProgram, 0) == 0) {
      forms.push_back({command_words(rest.substr(kProgram.size())), {rest}});
    } else if (!forms.empty()) {
      forms.back().lines.push_back(l);
    }
  }
  return forms;
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The forms whose command words agree with the words given; when the
// second word names no form ("adif frob"), every form of the first.
std::vector<Form> forms_of(const std::vector<std::string>& args, const std::vector<std::string>& lines) {
  std::vector<Form> chosen;
  for (bool whole : {true, false}) {
    for (const Form& f : synopsis(lines)) {
      if (f.words.empty() || f.words[0] != args[0]) continue;
      bool agree = true;
      for (std::size_t i = 1; whole && i < f.words.size() && i < args.size(); ++i) agree = agree && f.words[i] == args[i];
      if (agree) chosen.push_back(f);
    }
    if (!chosen.empty()) break;
  }
  return chosen;
}

// The forms' lines as the help begins with them, the first after "usage: ".
std::string synopsis_text(const std::vector<Form>& forms) {
  std::string out;
  for (const Form& f : forms) {
    out += std::string(out.empty() ? kLead : kIndent) + f.lines[0] + "\n";
    for (std::size_t i = 1; i < f.lines.size(); ++i) out += f.lines[i] + "\n";
  }
  return out;
}

}  // namespace

std::optional<std::string> command_help(const std::vector<std::string>& args, const std::string& usage) {
  if (args.empty() || args[0].empty() || args[0][0] == '-') return std::nullopt;
  if (std::none_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }))
    return std::nullopt;

  const std::vector<std::string> lines = lines_of(usage);
  const std::vector<Form> chosen = forms_of(args, lines);
  if (chosen.empty()) return std::nullopt;

  std::string out = synopsis_text(chosen);
  // The description of each chosen form: its entry ("  adif export  ...")
  // and the deeper indented lines under it.
  out += "\n";
  for (const Form& f : chosen) {
    const std::string head = "  " + joined(f.words);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l.rfind(head, 0) != 0 || (l.size() > head.size() && l[head.size()] != ' ')) continue;
      out += l + "\n";
      while (i + 1 < lines.size() && lines[i + 1].rfind("   ", 0) == 0) out += lines[++i] + "\n";
      break;
    }
  }
  return out;
}

std::string command_synopsis(const std::string& command) {
  return synopsis_text(forms_of({command}, lines_of(usage_text())));
}

std::string usage_line(const std::string& command) {
  const std::string all = command_synopsis(command);
  return all.substr(0, all.find('\n'));
}

}  // namespace veldora::cli
