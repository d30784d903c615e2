#include "schema/tables.h"

#include "table/field.h"

namespace veldora::schema {

std::optional<TableDef> square_file(std::string_view call) {
  const std::string stem(call.substr(0, call.find_last_not_of(' ') + 1));
  bool letter = false, digit = false;
  for (char c : stem) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      letter = true;
    else if (c >= '0' && c <= '9')
      digit = true;
    else
      return std::nullopt;
  }
  if (stem.size() < 3 || stem.size() > 10 || !letter || !digit) return std::nullopt;
  return TableDef{stem + ".SQR", kSquareFields, {table::IndexFile(stem + ".IDX", kSquareKey)}};
}

bool square_file_fits(const table::Table& t) {
  const auto f = t.find_field(kSquareField);
  return f && t.fields()[static_cast<std::size_t>(*f)].len >= kSquareLength;
}

std::vector<std::string> installed_files() {
  return {kStat.file, kStatWaeIndex.file, kStatLocIndex.file, kStatKon.file};
}

std::string install_name(const std::string& file) { return file.substr(0, file.rfind('.')) + ".NEW"; }

const table::IndexFile* find_index(const TableDef& t, std::string_view file) {
  for (const auto& ix : t.indexes)
    if (table::same_name(ix.file, std::string(file))) return &ix;
  return nullptr;
}

}  // namespace veldora::schema
