/*
 * Reads a REG1TEST contest log in one pass and keeps going past damaged QSO lines. read_log()
 * walks the lines with a current section; a QSO line goes through split() and check_qso(), and
 * what passes both goes to qso_of(), which converts without checks of its own. A line that fails
 * becomes a problem with its number instead of a QSO. Fields are views into the caller's bytes
 * until they are copied into the log, so the finished log holds no view. band_of_pband() and
 * contest_days() interpret single texts and need no log.
 */
#include "formats/edi_reader.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "formats/adif_bands.h"
#include "formats/text_lines.h"

namespace veldora::formats::edi {

namespace {

constexpr std::size_t kFields = 15;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

// Expects digits alone. Callers pass at most 9 of them, so 999999999 is the largest result and an
// int holds it. Empty text gives 0.
int number_of(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

bool starts_with_nocase(std::string_view s, std::string_view upper_prefix) {
  if (s.size() < upper_prefix.size()) return false;
  for (std::size_t i = 0; i < upper_prefix.size(); ++i)
    if (upper_ascii(s[i]) != upper_prefix[i]) return false;
  return true;
}

bool possible_date(std::string_view yymmdd) {
  if (yymmdd.size() != 6 || !all_digits(yymmdd)) return false;
  // 20yy and 19yy have the same leap years for every year the log can
  // hold (1900 is before it), so the century does not matter here.
  return valid_ymd(2000 + number_of(yymmdd.substr(0, 2)), number_of(yymmdd.substr(2, 2)),
                   number_of(yymmdd.substr(4, 2)));
}

bool possible_time(std::string_view hhmm) {
  return hhmm.size() == 4 && all_digits(hhmm) && number_of(hhmm.substr(0, 2)) < 24 && number_of(hhmm.substr(2, 2)) < 60;
}

bool call_char(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z') || c == '/'; }

// The order is that of the fields in a QSO line: each name is an index into Fields, so this list
// and kFields must change together.
enum Field { date, time, call, mode, sent_rst, sent_nr, rcvd_rst, rcvd_nr, rcvd_exch, locator, points, new_exch,
             new_loc, new_dxcc, dupe };
using Fields = std::array<std::string_view, kFields>;

// Splits a QSO line at its semicolons; false when it has more than 15
// fields. Some programs end every line with a further ';': an empty 16th
// field is no field.
bool split(std::string_view line, Fields& f) {
  std::size_t count = 0, start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ';') continue;
    const std::string_view field = strip(line.substr(start, i - start));
    // With 15 fields stored, only blanks may follow up to the end: a full line with one final ';'
    // passes, one with a 16th value or two further ';' fails.
    if (count == kFields) {
      if (i < line.size() || !field.empty()) return false;
      break;
    }
    f[count++] = field;
    start = i + 1;
  }
  return true;
}

// "" when the fields make a whole QSO, else what is wrong with them.
std::string check_qso(const Fields& f) {
  if (!possible_date(f[date])) return "date " + quoted(f[date]) + " is not a day YYMMDD";
  if (!possible_time(f[time])) return "time " + quoted(f[time]) + " is not a time HHMM";
  if (f[call].empty()) return "no call";
  for (char c : f[call])
    if (!call_char(upper_ascii(c))) return "call " + quoted(f[call]) + " is not a call sign";
  if (f[mode].size() > 1 || !all_digits(f[mode])) return "mode " + quoted(f[mode]) + " is not a number 0-9";
  if (!all_digits(f[sent_nr])) return "sent number " + quoted(f[sent_nr]) + " is not a number";
  if (!all_digits(f[rcvd_nr])) return "received number " + quoted(f[rcvd_nr]) + " is not a number";
  if (f[points].size() > 9 || !all_digits(f[points])) return "points " + quoted(f[points]) + " is not a number";
  if (!(f[dupe].empty() || f[dupe] == "D" || f[dupe] == "d"))
    return "duplicate mark " + quoted(f[dupe]) + " is neither D nor empty";
  return {};
}

Qso qso_of(const Fields& f, int line) {
  // The values follow the order of the members of Qso. Only fields that passed check_qso() may
  // come here: the mode is then empty or one digit, so '7' - '0' gives 7.
  Qso q{line,
        std::string(f[date]),
        std::string(f[time]),
        upper_ascii(f[call]),
        f[mode].empty() ? 0 : f[mode][0] - '0',
        std::string(f[locator]),
        f[points].empty() ? 0 : number_of(f[points]),
        !f[dupe].empty()};
  return q;
}

}  // namespace

// read_log() stores the keys in capitals, so raising the argument is enough. The pointer leads
// into header and holds only while that vector is unchanged.
const std::string* Log::get(std::string_view key) const {
  const std::string upper = upper_ascii(key);
  for (const HeaderLine& h : header)
    if (h.key == upper) return &h.value;
  return nullptr;
}

Log read_log(std::string_view bytes) {
  Log log;
  Lines lines(bytes);
  std::string_view line;
  while (lines.next(line) && strip(line).empty()) {
  }
  if (!starts_with_nocase(strip(line), "[REG1TEST")) {
    log.problems.push_back({lines.number() == 0 ? 1 : lines.number(), "not an EDI log: no [REG1TEST;1] line"});
    return log;
  }
  log.reg1test = true;
  enum class Section { header, remarks, qsos, other } section = Section::header;
  while (lines.next(line)) {
    const std::string_view text = strip(line);
    if (!text.empty() && text.front() == '[') {
      if (starts_with_nocase(text, "[END")) break;
      if (starts_with_nocase(text, "[REMARKS")) {
        section = Section::remarks;
      } else if (starts_with_nocase(text, "[QSORECORDS")) {
        section = Section::qsos;
        const std::size_t semi = text.find(';'), close = text.find(']');
        // In "[QSORecords;120]" the ';' is at 11 and the ']' at 15, so 3 characters are taken. A
        // missing, overlong or non-numeric count is not stored, and the records are still read.
        if (semi != std::string_view::npos && close != std::string_view::npos && semi < close) {
          const std::string_view n = strip(text.substr(semi + 1, close - semi - 1));
          if (!n.empty() && n.size() <= 9 && all_digits(n)) log.announced_qsos = number_of(n);
        }
        // A QSO line takes 30 bytes at least: no header makes it reserve more.
        if (log.announced_qsos) log.qsos.reserve(std::min<std::size_t>(*log.announced_qsos, bytes.size() / 30));
      } else {
        section = Section::other;
      }
      continue;
    }
    switch (section) {
      case Section::header:
        // The first '=' divides, so a value may contain more of them; a line without one is passed
        // over.
        if (const std::size_t eq = text.find('='); eq != std::string_view::npos)
          log.header.push_back({upper_ascii(strip(text.substr(0, eq))), std::string(strip(text.substr(eq + 1)))});
        break;
      case Section::remarks:
        log.remarks.emplace_back(line);
        break;
      case Section::qsos: {
        if (text.empty()) break;
        ++log.qso_lines;
        // Starts out with empty views: fields the line lacks stay empty, and check_qso() decides
        // whether that is allowed.
        Fields f{};
        std::string what = split(text, f) ? check_qso(f) : "more than 15 fields";
        if (what.empty()) {
          log.qsos.push_back(qso_of(f, lines.number()));
        } else {
          log.problems.push_back({lines.number(), std::move(what)});
        }
        break;
      }
      case Section::other:
        break;
    }
  }
  return log;
}

std::optional<std::string_view> band_of_pband(std::string_view pband) {
  std::string_view s = strip(pband);
  // A number with a decimal comma or point, then MHz or GHz.
  double value = 0, unit = 1;
  std::size_t i = 0, decimals = 0;
  bool point = false, digits = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      if (i >= 9) return std::nullopt;
      value = value * 10 + (s[i] - '0');
      digits = true;
      if (point) ++decimals;
    } else if ((s[i] == ',' || s[i] == '.') && !point && digits) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  // "1,3" has been gathered as 13 with one decimal: unit becomes 0.1 and value 1.3. With GHz that
  // gives f = 1300 and slack = 50, so a band touching 1250 to 1350 MHz matches.
  for (std::size_t k = 0; k < decimals; ++k) unit /= 10;
  value *= unit;
  const std::string_view suffix = strip(s.substr(i));
  double scale = 0;
  if (suffix.size() == 3 && starts_with_nocase(suffix, "MHZ")) scale = 1;
  if (suffix.size() == 3 && starts_with_nocase(suffix, "GHZ")) scale = 1000;
  if (scale == 0) return std::nullopt;
  // "1,3 GHz" is the 23 cm band though 1300 MHz is its edge: a rounded
  // figure names the band within half of its last digit.
  const double f = value * scale, slack = unit * scale / 2;
  for (const adif::Band& b : adif::bands())
    if (b.contest && f + slack >= b.low && f - slack <= b.high) return b.name;
  return std::nullopt;
}

std::optional<std::pair<Date, Date>> contest_days(std::string_view tdate) {
  tdate = strip(tdate);
  const std::size_t semi = tdate.find(';');
  const std::string_view first = strip(tdate.substr(0, semi));
  const std::string_view last = semi == std::string_view::npos ? first : strip(tdate.substr(semi + 1));
  // Also turns away a text with a second ';', which stays in the last part and is no digit.
  if (first.size() != 8 || last.size() != 8 || !all_digits(first) || !all_digits(last)) return std::nullopt;
  const auto a = Date::parse_ymd(first), b = Date::parse_ymd(last);
  if (!a || !b || a->empty() || b->empty() || *b < *a) return std::nullopt;
  return std::pair{*a, *b};
}

}  // namespace veldora::formats::edi
