// A whole table file made in memory and written in one pass: for tables
// that are written from scratch (generated data, converted files), so that
// thousands of records reach the disk in a few large writes instead of one
// write per field.
//
// Records are added as the field values in field order, texts padded with
// blanks or cut to the field width. The file appears whole or not at all
// (FileReplacement).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "table/dbf_layout.h"
#include "table/file_system.h"
#include "table/site.h"

namespace veldora::table {

class TableImage {
 public:
  explicit TableImage(const std::vector<FieldDef>& fields) : layout_(make_layout(fields)) {}

  // Room for n records in all, for a caller that knows how many come.
  void reserve(std::size_t n) { records_.reserve(n * layout_.record_len); }
  // One record from stored texts in field order; missing ones stay blank.
  void add(std::span<const std::string_view> values);
  void add(std::initializer_list<std::string_view> values) { add(std::span(values.begin(), values.size())); }
  std::uint32_t count() const { return layout_.count; }

  // Writes the file, dated `stamp`; a failure is a write error naming `name`.
  void write(FileSystem& fs, const std::string& path, Date stamp, const Site& site, const std::string& name) const;

 private:
  Layout layout_;
  std::string records_;
};

}  // namespace veldora::table
