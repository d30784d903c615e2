/*
 * Turns a CSV text into rows of fields. The text is held as a view, so the caller's bytes must
 * outlive the object. The constructor settles the separator and consumes the header, and next()
 * goes on from the same position and line count. Both read through read_record(), which hands out
 * one record, blank or not, and leaves it to them to pass over the blank ones.
 */
#include "formats/csv_rows.h"

#include "base/text.h"
#include "formats/text_lines.h"

namespace veldora::formats {

namespace {

bool blank_row(const std::vector<std::string>& fields) {
  for (const auto& f : fields)
    if (!strip(f).empty()) return false;
  return true;
}

}  // namespace

CsvRows::CsvRows(std::string_view bytes) : bytes_(bytes) {
  // A byte-order mark is no part of the first name.
  if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  const std::size_t end = bytes_.find('\n', pos_);
  const std::string_view first = bytes_.substr(pos_, end == std::string_view::npos ? end : end - pos_);
  if (first.find(';') != std::string_view::npos && first.find(',') == std::string_view::npos) sep_ = ';';
  std::vector<std::string> names;
  while (pos_ < bytes_.size()) {
    read_record(names);
    if (!blank_row(names)) break;
    names.clear();
  }
  for (auto& n : names) header_.push_back(upper_ascii(strip(n)));
}

std::optional<std::size_t> CsvRows::column(std::string_view upper_name) const {
  for (std::size_t i = 0; i < header_.size(); ++i)
    if (header_[i] == upper_name) return i;
  return std::nullopt;
}

bool CsvRows::read_record(std::vector<std::string>& fields) {
  fields.clear();
  std::string cur;
  bool quoted = false, was_quoted = false;
  while (pos_ < bytes_.size()) {
    const char c = bytes_[pos_++];
    if (quoted) {
      if (c == '"') {
        // Inside quotes, "" gives one quote and the field stays quoted: "a""b" reads as a"b. A
        // lone quote ends the quoted part.
        if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
          cur += '"';
          ++pos_;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line_;
        cur += c;
      }
      continue;
    }
    // A quote opens a quoted part just while the field is blank so far, and once per field;
    // elsewhere, as in 5"x, it is kept as a character.
    if (c == '"' && strip(cur).empty() && !was_quoted) {
      cur.clear();
      quoted = was_quoted = true;
    } else if (c == sep_) {
      fields.push_back(std::move(cur));
      cur.clear();
      was_quoted = false;
    } else if (c == '\n') {
      ++line_;
      break;
    } else if (c != '\r') {
      // The plain run up to the next byte that means something, at once.
      std::size_t end = pos_;
      while (end < bytes_.size()) {
        const char d = bytes_[end];
        if (d == sep_ || d == '\n' || d == '\r' || d == '"') break;
        ++end;
      }
      cur += c;
      cur.append(bytes_.data() + pos_, end - pos_);
      pos_ = end;
    }
  }
  fields.push_back(std::move(cur));
  return true;
}

bool CsvRows::next(std::vector<std::string>& fields, int& line) {
  while (pos_ < bytes_.size()) {
    // Taken before the read, since a record moves line_ past its own line ends.
    line = line_;
    read_record(fields);
    if (!blank_row(fields)) return true;
  }
  return false;
}

}  // namespace veldora::formats
