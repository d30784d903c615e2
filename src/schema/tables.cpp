#include "schema/tables.h"

#include "table/field.h"

namespace veldora::schema {

TableDef square_file(std::string_view call) {
  std::string stem(call.substr(0, call.find_last_not_of(' ') + 1));
  return {stem + ".SQR", kSquareFields, {table::IndexFile(stem + ".IDX", kSquareKey)}};
}

const table::IndexFile* find_index(const TableDef& t, std::string_view file) {
  for (const auto& ix : t.indexes)
    if (table::same_name(ix.file, std::string(file))) return &ix;
  return nullptr;
}

}  // namespace veldora::schema
