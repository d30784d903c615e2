// What the readers of other programs' files share: walking a byte string
// line by line and quoting a piece of it in a problem text.
//
// Lines end in LF or CR LF; a last line without a line end is a line too.
// A UTF-8 byte order mark before the first line is not part of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veldora::formats {

class Lines {
 public:
  explicit Lines(std::string_view bytes);
  // The next line without its line end; false after the last one.
  bool next(std::string_view& line);
  int number() const { return number_; }  // 1-based number of the line last handed out

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// The text without blanks and tabs around it. A plain loop, inline: the
// fields are short and many, and a search for a set of characters would
// cost a call per character.
inline std::string_view strip(std::string_view s) {
  std::size_t first = 0, end = s.size();
  while (first < end && (s[first] == ' ' || s[first] == '\t')) ++first;
  while (end > first && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  return s.substr(first, end - first);
}

// A piece of a file for a problem text: in quotes, at most 20 characters,
// control characters shown as '?', so that no byte of a damaged file
// reaches the screen as a control.
std::string quoted(std::string_view s);

}  // namespace veldora::formats
