// Helpers for the table tests: a fresh directory per test (the program
// works in its data directory, so the tests chdir there), small tables made
// from rows of text, and the raw bytes of files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "table/work_areas.h"

namespace veldora::table::testing {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/veldora-table-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  // Leaving the directory waits for the destructor: the fixtures' own
  // members (work areas with tables still open) are destroyed before it,
  // and what they write when closing must land in the temporary directory.
  ~TempDir() override {
    if (old_.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_, old_;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Creates `file` with `fields` and one record per row (values as text,
// stored through the typed replace of each field's type) and closes it.
inline void make_table(WorkAreas& db, const std::string& file, const std::vector<FieldDef>& fields,
                       const std::vector<std::vector<std::string>>& rows) {
  auto t = Table::create(db.fs(), file, fields, db.site);
  for (const auto& row : rows) {
    t->append_blank();
    for (std::size_t i = 0; i < row.size() && i < fields.size(); ++i) {
      const auto& f = fields[i];
      if (f.type == 'C')
        t->replace(f.name, row[i]);
      else if (f.type == 'N')
        t->replace(f.name, std::strtod(row[i].c_str(), nullptr));
      else if (f.type == 'D')
        t->replace(f.name, row[i].empty() ? Date() : Date::parse_ymd(row[i]).value());
      else if (f.type == 'L')
        t->replace(f.name, row[i] == "T");
    }
  }
  t->close();
}

// A stored value without its padding.
inline std::string trimmed(std::string v) {
  while (!v.empty() && v.back() == ' ') v.pop_back();
  v.erase(0, v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
  return v;
}

// The text of a field over every record in the current order.
inline std::vector<std::string> column(WorkAreas& db, const std::string& field) {
  std::vector<std::string> out;
  for (db.go_top(); !db.eof(); db.skip(1)) {
    out.push_back(trimmed(db.text(field)));
  }
  return out;
}


}  // namespace veldora::table::testing
