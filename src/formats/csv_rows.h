// Rows of a CSV file with a header line naming its columns.
//
// The separator is the comma, or the semicolon when the header line holds
// semicolons and no commas. A field may be quoted ("..."), with "" for a
// quote inside; a quoted field may span lines. Each row carries the line on
// which it starts; blank lines are passed over. Column names are compared
// without regard to case or surrounding blanks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldora::formats {

class CsvRows {
 public:
  explicit CsvRows(std::string_view bytes);

  // The header's names in capitals, trimmed (empty before the first row is read).
  const std::vector<std::string>& header() const { return header_; }
  // The column of a name, or nullopt.
  std::optional<std::size_t> column(std::string_view upper_name) const;

  // The next row; false at the end. `line` is the row's first line.
  bool next(std::vector<std::string>& fields, int& line);
  // How far the reading has come, for a progress bar.
  std::size_t offset() const { return pos_; }

 private:
  bool read_record(std::vector<std::string>& fields);
  std::string_view bytes_;
  std::size_t pos_ = 0;
  int line_ = 1;
  char sep_ = ',';
  std::vector<std::string> header_;
};

}  // namespace veldora::formats
