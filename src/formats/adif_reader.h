// Reads ADIF records (the ADI text form) from a byte string.
//
// A file is an optional header ended by <EOH>, then records of data
// specifiers <NAME:LEN[:TYPE]>value, each record ended by <EOR>. Lengths
// count bytes, so UTF-8 values come through as they stand; names may be in
// any case and are handed out in capitals; text between specifiers (line
// ends, comments) is ignored. A file whose first character is not '<' has a
// header; one that starts with a specifier has none, unless an <EOH> comes
// before the first <EOR> (some programs write header fields first).
//
// A value whose length takes in the line end after it (CR, LF) is handed
// out without it. After the last record, a tag without length (a QSL
// service's <APP_LoTW_EOF>) or fields without data end the file.
//
// Invariant: next() hands out only whole records. A record with a damaged
// specifier (no length, a length running past the end or swallowing an
// <EOR>, an unfinished tag) or without <EOR> at the end of the bytes is
// reported as a Problem with the offset and line of the damage and skipped
// up to its <EOR>; nothing of it is returned.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veldora::formats::adif {

struct Field {
  std::string name;   // upper case
  std::string value;  // raw bytes
};

struct Record {
  std::vector<Field> fields;
  std::size_t offset = 0;  // byte offset of the record's first specifier
  int line = 0;            // 1-based line of that offset
  // The value of the first field of that name, or nullptr.
  const std::string* get(std::string_view upper_name) const;
};

struct Problem {
  std::size_t offset = 0;
  int line = 0;
  std::string what;
};

class Reader {
 public:
  // Reads bytes in place: they must outlive the reader.
  explicit Reader(std::string_view bytes);
  explicit Reader(std::string&&) = delete;
  // The next whole record; false at the end. Damaged records met on the way
  // are appended to problems.
  bool next(Record& out, std::vector<Problem>& problems);

 private:
  struct Tag;
  bool parse_tag(std::size_t at, Tag& tag) const;
  void skip_header();
  int line_at(std::size_t offset);
  std::size_t find_eor(std::size_t from) const;
  void damaged(std::size_t at, std::string what, std::vector<Problem>& problems);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool header_open_ = false;  // an <EOH> may still end a header
  std::size_t line_pos_ = 0;  // line_ counts the line ends before line_pos_
  int line_ = 1;
};

}  // namespace veldora::formats::adif
