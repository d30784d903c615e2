/*
 * Derives file names and table definitions from call signs, and the build names of the statistics
 * install from their final names. A call passes one check before its name is used.
 */
#include "schema/tables.h"

#include "table/field.h"

namespace veldora::schema {

std::string square_file_problem(std::string_view call) {
  // For an all-blank call npos + 1 wraps to 0, so the stem is empty and fails as too short.
  const std::string_view stem = call.substr(0, call.find_last_not_of(' ') + 1);
  bool letter = false, digit = false;
  for (char c : stem) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      letter = true;
    else if (c >= '0' && c <= '9')
      digit = true;
    else
      return "only letters and digits name one";
  }
  if (stem.size() < 3) return "shorter than 3 characters";
  if (stem.size() > 10) return "longer than 10 characters";
  if (!letter || !digit) return "a call sign has a letter and a digit";
  return {};
}

std::optional<TableDef> square_file(std::string_view call) {
  if (!square_file_problem(call).empty()) return std::nullopt;
  const std::string stem(call.substr(0, call.find_last_not_of(' ') + 1));
  return TableDef{stem + ".SQR", kSquareFields, {table::IndexFile(stem + ".IDX", kSquareKey)}, table::Versions::foxpro_too};
}

std::string square_file_fits(const std::vector<table::FieldDef>& fields) {
  for (const table::FieldDef& f : fields)
    if (f.name == kSquareField && f.len >= kSquareLength) return {};
  // Also reached when no field is named SQR; the type is not tested here.
  return "field " + kSquareField + " is narrower than " + std::to_string(kSquareLength);
}

std::vector<std::string> installed_files() {
  return {kStat.file, kStatWaeIndex.file, kStatLocIndex.file, kStatKon.file};
}

// Only the last extension is replaced, so installed files need different stems: STAT_KON.DAT gives
// STAT_KON.NEW, WAE.STA gives WAE.NEW.
std::string install_name(const std::string& file) { return file.substr(0, file.rfind('.')) + ".NEW"; }

const table::IndexFile* find_index(const TableDef& t, std::string_view file) {
  for (const auto& ix : t.indexes)
    if (table::same_name(ix.file, std::string(file))) return &ix;
  return nullptr;
}

}  // namespace veldora::schema
