/*
 * Turns the text of a country file into entities with their prefixes and calls, all or nothing:
 * the first bad record empties the list and leaves one message with a line number.
 * read_country_file() fetches the bytes, refusing what is too large or not text, and gives them to
 * the Parser. That reads each record as a header and an alias list. settle_codes() runs last
 * because it needs every entity's code. An empty error means success.
 */
#include "formats/country_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veldora::formats::cty {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The cast matters: isalnum() is undefined for a negative char other than EOF, which a byte of 128
// or more can be. upper() casts for the same reason.
bool is_call_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/';
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The value is tested and not handed out. The number must fill the whole text, and from_chars()
// takes no leading "+" and ignores the locale. "nan" parses but fails both comparisons.
bool to_number(std::string_view s, double lo, double hi) {
  double v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && v >= lo && v <= hi;
}

// "05" is zone 5; an empty text, "14.0" and "0" are refused.
bool to_zone(std::string_view s, int hi) {
  int v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && v >= 1 && v <= hi;
}

// The primary prefix without "*", in capitals, and without "/" when it is
// longer than a code.
std::string full_code(std::string_view primary) {
  if (!primary.empty() && primary.front() == '*') primary.remove_prefix(1);
  std::string code = upper(primary);
  // With a width of 4, "AB/C" keeps its slash, while "AB1/C" loses it and becomes "AB1C", which
  // then fits without being cut.
  if (code.size() > entity_code_width) std::erase(code, '/');
  return code;
}

// Makes the codes that were cut to 4 characters differ from every other
// entity's code; returns what was shortened.
std::vector<std::string> settle_codes(std::vector<Entity>& entities) {
  std::vector<std::string> shortened;
  std::unordered_set<std::string> taken;
  std::vector<Entity*> cut;
  // The codes that were not cut are entered first, so a cut code gives way to them wherever its
  // record stands in the file.
  for (Entity& e : entities) {
    if (full_code(e.primary).size() > entity_code_width)
      cut.push_back(&e);
    else
      taken.insert(e.code);
  }
  // Entities with one and the same primary prefix keep one code.
  std::unordered_map<std::string, std::string> given;
  for (Entity* e : cut) {
    // The key is the code before cutting, without "*", so "*AB1CD" and "AB1CD" count as the same
    // prefix and share one code.
    const std::string key = full_code(e->primary);
    if (auto it = given.find(key); it != given.end()) {
      e->code = it->second;
    } else {
      // The first to come keeps its cut code, and a later one changes its last character. With a
      // width of 4, "AB1CD" and "AB1CE" are both cut to "AB1C"; the first keeps that and the
      // second becomes "AB10" if that is free.
      if (taken.contains(e->code)) {
        for (char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
          e->code.back() = c;
          if (!taken.contains(e->code)) break;
        }
      }
      // Entered at once, so that the next cut entity steers clear of this code too.
      taken.insert(e->code);
      given.emplace(key, e->code);
    }
    // Every cut entity is listed, also one whose cut code needed no change.
    shortened.push_back(e->name + " (" + e->primary + ") is " + e->code);
  }
  return shortened;
}

// Walks the text record by record, keeping the line number for messages.
class Parser {
 public:
  // The parser holds a view, so the text must outlive run(). The entities get strings of their own
  // and do not depend on it.
  explicit Parser(std::string_view text) : text_(text) {}

  CountryFile run() {
    CountryFile out;
    // A byte order mark or a DOS end-of-file byte is no reason to refuse.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") advance(3);
    while (true) {
      skip_space();
      if (pos_ >= text_.size() || (text_[pos_] == '\x1A' && rest_is_eof_marks())) break;
      Entity e;
      if (!record(e)) {
        // Records read before the fault are dropped as well, so a caller does not get part of a
        // table.
        out.entities.clear();
        out.error = error_;
        return out;
      }
      out.entities.push_back(std::move(e));
    }
    if (out.entities.empty()) out.error = "line 1: no country records";
    out.shortened = settle_codes(out.entities);
    return out;
  }

 private:
  bool rest_is_eof_marks() const {
    return text_.find_first_not_of('\x1A', pos_) == std::string_view::npos;
  }

  // The one place where pos_ moves, which keeps line_ in step with it. It stops at the end of the
  // text even when n is larger.
  void advance(size_t n) {
    for (size_t i = 0; i < n && pos_ < text_.size(); ++i, ++pos_)
      if (text_[pos_] == '\n') ++line_;
  }

  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) advance(1);
  }

  // Returns false so that a check can store its message and refuse in one return statement.
  bool fail(int line, std::string what) {
    error_ = "line " + std::to_string(line) + ": " + std::move(what);
    return false;
  }

  bool record(Entity& e) {
    // Faults of the header and a missing ";" are reported at the line where the record begins, not
    // at the one where reading stopped.
    const int header_line = line_;
    std::string_view field[8];
    for (auto& f : field) {
      // Whichever of the three characters comes first decides: a ";" or a line end before the
      // eighth ":" means that the header is incomplete.
      const size_t end = text_.find_first_of(":;\n", pos_);
      if (end == std::string_view::npos || text_[end] != ':')
        return fail(header_line, "a record must begin with 8 fields each ended by \":\" on one line");
      f = trim(text_.substr(pos_, end - pos_));
      advance(end + 1 - pos_);
    }
    if (!header(field, header_line, e)) return false;

    const size_t end = text_.find(';', pos_);
    if (end == std::string_view::npos)
      return fail(header_line, "the record of " + e.name + " is not ended by \";\"");
    const std::string_view list = text_.substr(pos_, end - pos_);
    // Line numbers are counted as the items go by: the big records list
    // thousands of calls.
    int item_line = line_;
    // Line ends before this position in the list are already in item_line, so each stretch is
    // counted once.
    size_t counted = 0;
    size_t from = 0;
    // The "<=" lets an empty list and the place behind a last comma through as an empty item. The
    // empty list is accepted below, while "AB,CD,;" goes to alias() with an empty text and is
    // refused.
    while (from <= list.size()) {
      size_t comma = list.find(',', from);
      if (comma == std::string_view::npos) comma = list.size();
      const std::string_view item = trim(list.substr(from, comma - from));
      // Measured after trimming, so line ends in front of an item count towards its line: in
      // "AB,\n  CD" the second item starts at 6, behind the line end at 3, and gets the next line
      // number. An empty item has no text to point at and starts at from.
      const size_t start = item.empty() ? from : static_cast<size_t>(item.data() - list.data());
      item_line += static_cast<int>(std::count(list.begin() + counted, list.begin() + start, '\n'));
      counted = start;
      // An entity may list nothing at all; otherwise every item must be an alias.
      const bool nothing = item.empty() && from == 0 && comma == list.size();
      if (!nothing && !alias(item, item_line, e)) return false;
      from = comma + 1;
    }
    // Steps over the list and its ";" and brings line_ up to date for the next record.
    advance(end + 1 - pos_);
    return true;
  }

  // Runs before the list is read, because the messages of record() and alias() take the name from
  // e. Zones, continent, position and UTC offset are checked but not stored in the entity. The
  // continent must be in capitals.
  bool header(const std::string_view (&f)[8], int line, Entity& e) {
    static const char* const continents[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
    if (f[0].empty()) return fail(line, "the country name is empty");
    if (!to_zone(f[1], 40)) return fail(line, "CQ zone \"" + std::string(f[1]) + "\" is not 1 to 40");
    if (!to_zone(f[2], 90)) return fail(line, "ITU zone \"" + std::string(f[2]) + "\" is not 1 to 90");
    bool continent = false;
    for (const char* c : continents) continent = continent || f[3] == c;
    if (!continent) return fail(line, "continent \"" + std::string(f[3]) + "\" is unknown");
    if (!to_number(f[4], -90, 90)) return fail(line, "latitude \"" + std::string(f[4]) + "\" is not a number of degrees");
    if (!to_number(f[5], -180, 180)) return fail(line, "longitude \"" + std::string(f[5]) + "\" is not a number of degrees");
    if (!to_number(f[6], -24, 24)) return fail(line, "UTC offset \"" + std::string(f[6]) + "\" is not a number of hours");
    std::string_view primary = f[7];
    e.wae_only = !primary.empty() && primary.front() == '*';
    if (e.wae_only) primary.remove_prefix(1);
    // A code is made of the letters and digits; "/" alone gives none.
    bool ok = primary.find_first_not_of('/') != std::string_view::npos;
    for (char c : primary) ok = ok && is_call_char(c);
    if (!ok) return fail(line, "primary prefix \"" + std::string(f[7]) + "\" is not a prefix");
    e.name = std::string(f[0]);
    // Kept with its "*", which full_code() takes off again whenever it works out a code.
    e.primary = std::string(f[7]);
    e.code = entity_code(e.primary);
    return true;
  }

  // "=XX1XX/P(14)[28]" adds "XX1XX/P" to calls, and "xx(14)" adds "XX" to prefixes. The overrides
  // must be closed, but what they hold is neither read nor kept.
  bool alias(std::string_view item, int line, Entity& e) {
    const std::string_view whole = item;
    const bool call = !item.empty() && item.front() == '=';
    if (call) item.remove_prefix(1);
    size_t n = 0;
    while (n < item.size() && is_call_char(item[n])) ++n;
    if (n == 0) return fail(line, "\"" + std::string(whole) + "\" in " + e.name + " is not a prefix or call");
    // What follows the call sign can only be overrides: (CQ) [ITU] <lat/lon> {continent} ~UTC~.
    std::string_view rest = item.substr(n);
    while (!rest.empty()) {
      const char open = rest.front();
      const char close = open == '(' ? ')' : open == '[' ? ']' : open == '<' ? '>' : open == '{' ? '}'
                         : open == '~' ? '~' : '\0';
      // The search starts at 1 because "~" closes itself and would otherwise be found at 0.
      const size_t end = close == '\0' ? std::string_view::npos : rest.find(close, 1);
      if (end == std::string_view::npos)
        return fail(line, "\"" + std::string(whole) + "\" in " + e.name + " has an unreadable override");
      rest.remove_prefix(end + 1);
    }
    (call ? e.calls : e.prefixes).push_back(upper(item.substr(0, n)));
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
};

}  // namespace

// Looks at one prefix alone, so two entities can get the same cut code here; settle_codes() sorts
// that out once the whole file has been read.
std::string entity_code(std::string_view primary) {
  std::string code = full_code(primary);
  if (code.size() > entity_code_width) code.resize(entity_code_width);
  return code;
}

CountryFile parse_country_file(std::string_view text) { return Parser(text).run(); }

CountryFile read_country_file(const std::string& path) {
  CountryFile out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.error = std::string("cannot be read: ") + std::strerror(errno);
    return out;
  }
  // Closes the descriptor on each return below. It is set up after the test for failure, so it
  // does not get a negative one.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Zeroed so that after a failed fstat() the file counts as neither a directory nor a regular
  // file, and reading simply goes on.
  struct stat st {};
  // open() accepts a directory for reading, so it has to be refused here, with the system's own
  // text.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    out.error = std::string("cannot be read: ") + std::strerror(EISDIR);
    return out;
  }
  const std::string too_large = "is larger than " + std::to_string(country_file_limit >> 20) + " MiB";
  // Refuses a large regular file before a byte of it is read. A file of exactly the limit is still
  // accepted.
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > country_file_limit) {
    out.error = too_large;
    return out;
  }
  // Devices and pipes have no size: the limit and the text test stop an
  // endless one (/dev/zero) after the first buffer.
  std::string text;
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal that came before any data was read is no failure, so the read is tried again.
      if (errno == EINTR) continue;
      out.error = std::string("cannot be read: ") + std::strerror(errno);
      return out;
    }
    for (ssize_t i = 0; i < n; ++i) {
      // Unsigned, so that bytes of 128 and more are not taken for control characters: names in
      // Latin-1 or UTF-8 pass.
      const unsigned char c = static_cast<unsigned char>(buf[i]);
      if (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A) {
        char what[64];
        // text holds the earlier buffers, so with 65536 bytes stored a byte at 10 in this one is
        // reported at offset 65546.
        std::snprintf(what, sizeof what, "byte 0x%02X at offset %zu", c, text.size() + static_cast<size_t>(i));
        out.error = std::string("is not text: ") + what;
        return out;
      }
    }
    // Tested before appending, so text does not grow past the limit even if the file has grown
    // since fstat().
    if (text.size() + static_cast<size_t>(n) > country_file_limit) {
      out.error = too_large;
      return out;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  out = parse_country_file(text);
  if (!out.error.empty()) out.error = "is not a country file: " + out.error;
  return out;
}

}  // namespace veldora::formats::cty
