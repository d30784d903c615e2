/*
 * Reads, recognizes and writes a list of calls with their locators, one pair to a line. Reading is
 * lenient and passes locators on untested, while recognition checks the shape of both parts.
 * Writing applies the reader's own tests for comment and end lines to each entry, so that what it
 * writes is read back as a station.
 */
#include "formats/call3.h"

#include "base/text.h"
#include "formats/text_lines.h"

namespace veldora::formats::call3 {

namespace {

bool is_comment(std::string_view line) { return line.substr(0, 2) == "//"; }
bool is_end(std::string_view line) { return line.substr(0, 4) == "ZZZZ"; }

bool letter(char c) { return upper_ascii(c) >= 'A' && upper_ascii(c) <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The shape of a square or locator, not its ranges: that is the program's
// locator test.
bool locator_shape(std::string_view s) {
  if (s.size() != 4 && s.size() != 6) return false;
  if (!letter(s[0]) || !letter(s[1]) || !digit(s[2]) || !digit(s[3])) return false;
  return s.size() == 4 || (letter(s[4]) && letter(s[5]));
}

// The digit tells a station from a column heading: "XX1XX/P" passes, "CALL" does not.
bool call_shape(std::string_view s) {
  bool has_digit = false;
  for (char c : s) {
    if (!letter(c) && !digit(c) && c != '/') return false;
    has_digit = has_digit || digit(c);
  }
  return s.size() >= 3 && has_digit;
}

bool unsafe(std::string_view s) {
  for (char c : s)
    if (c == ',' || c == '\r' || c == '\n') return true;
  return strip(s).substr(0, 2) == "//";
}

}  // namespace

List read_list(std::string_view bytes) {
  List list;
  Lines lines(bytes);
  std::string_view line;
  bool comment_seen = false;
  while (lines.next(line)) {
    if (is_comment(line)) {
      // The flag, not an empty text, marks the first comment as seen: a bare "//" leaves the
      // comment empty and later ones do not replace it.
      if (!comment_seen) list.comment = strip(line.substr(2));
      comment_seen = true;
      continue;
    }
    // Comes before the search for a comma, so a bare "ZZZZ" ends the list instead of being
    // reported as a line without one.
    if (is_end(line)) break;
    if (strip(line).empty()) continue;
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      list.problems.push_back({lines.number(), "no comma after the call"});
      continue;
    }
    const std::string_view call = strip(line.substr(0, comma));
    if (call.empty()) {
      list.problems.push_back({lines.number(), "no call before the comma"});
      continue;
    }
    const std::string_view rest = line.substr(comma + 1);
    Station& s = list.stations.emplace_back();
    s.line = lines.number();
    s.call = upper_ascii(call);
    // Without a second comma find() gives npos and the whole rest is the locator. "XX1XX, jn58td
    // ,,," gives "jn58td"; "XX1XX," gives an empty one.
    s.locator = strip(rest.substr(0, rest.find(',')));
  }
  return list;
}

// Decides on the first line that is not blank. "XX1XX,JN58TD,,," is a list and "CALL,LOCATOR" is
// not; "XX1XX," is not either, though read_list() would take it as a station.
bool looks_like_call3(std::string_view bytes) {
  Lines lines(bytes);
  std::string_view line;
  while (lines.next(line) && strip(line).empty()) {
  }
  if (is_comment(line)) return true;
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return false;
  const std::string_view rest = line.substr(comma + 1);
  return call_shape(strip(line.substr(0, comma))) && locator_shape(strip(rest.substr(0, rest.find(','))));
}

Written write_list(std::span<const Entry> entries, Date list_date) {
  Written out;
  const std::string ymd = list_date.ymd();
  out.text = "// Version: " + ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2) + "\n";
  // An estimate for the usual line: six for the call, a comma, six for the locator and four for
  // the ending make 17. Longer lines merely let the string grow.
  out.text.reserve(out.text.size() + entries.size() * 20);
  for (const Entry& e : entries) {
    const std::string_view call = strip(e.call), locator = strip(e.locator);
    // An empty locator is no reason to leave an entry out: it is written as "XX1XX,,,,". Each
    // entry adds either one line or one to left_out.
    if (call.empty() || is_end(call) || unsafe(call) || unsafe(locator)) {
      ++out.left_out;
      continue;
    }
    out.text.append(call).append(",").append(locator).append(",,,\n");
  }
  return out;
}

}  // namespace veldora::formats::call3
