// A data directory "log/" under a fresh current directory, holding a log
// made from rows the test gives and a small prefix table, with helpers that
// read the tables back as rows of trimmed text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "schema/tables.h"
#include "table/faulty_file_system.h"
#include "table/table_fixture.h"

namespace veldora::adif::testing {

using Rows = std::vector<std::vector<std::string>>;

class AdifDir : public table::testing::TempDir {
 protected:
  const std::string dir = "log";

  // Calls: WAE, CALL, NAME, LOC, DATUM, MODE, PROP, DOK, QSL; QSOs: CALL,
  // DATUM, MODE, PROP.
  void write_log(const Rows& calls, const Rows& qsos) {
    std::filesystem::create_directory(dir);
    table::WorkAreas db;
    table::testing::make_table(db, at(schema::kCalls.file), schema::kCalls.fields, calls);
    table::testing::make_table(db, at(schema::kQso.file), schema::kQso.fields, qsos);
    table::testing::make_table(db, at(schema::kPrefix.file), schema::kPrefix.fields,
                               {{"DL", "DL"}, {"DK", "DL"}, {"G", "G"}, {"OH", "OH"}, {"OH0", "OH0"}, {"SM", "SM"}});
  }

  std::string at(const std::string& name) const { return dir + "/" + name; }

  // Runs import(work areas) with the Nth change of a file failing, for N =
  // 1, 2, ... until a run goes through, each on the log as it stood before
  // the first run (without indexes); then check(N) looks at what it left.
  template <class Import, class Check>
  void each_failing_write(Import import, Check check) {
    const std::string calls = table::testing::slurp(at(schema::kCalls.file));
    const std::string qsos = table::testing::slurp(at(schema::kQso.file));
    for (long n = 1;; ++n) {
      table::testing::spit(at(schema::kCalls.file), calls);
      table::testing::spit(at(schema::kQso.file), qsos);
      for (const table::IndexFile& ix : schema::kCalls.indexes) std::filesystem::remove(at(ix.file));
      table::testing::FaultyFileSystem fs(table::posix_file_system());
      fs.fail_at = n;
      bool failed = false;
      {
        table::WorkAreas db(fs);
        try {
          import(db);
        } catch (const Error&) {
          failed = true;
        }
      }
      check(n);
      if (!failed) return;
      ASSERT_LT(n, 200);
    }
  }

  // Each of the log's five indexes, opened on its own, takes every call
  // record, in the order of its key.
  void expect_indexes_in_order() {
    table::WorkAreas db;
    for (const table::IndexFile& ix : schema::kCalls.indexes) {
      db.use(at(schema::kCalls.file), {table::IndexFile(at(ix.file), ix.key)});
      std::vector<std::string> keys;
      for (db.go_top(); !db.eof(); db.skip()) {
        std::string k;
        for (std::string_view part : {"WAE", "CALL", "DATUM", "LOC", "DOK"})
          if (ix.key == part || (ix.key == "WAE+CALL" && (part == "WAE" || part == "CALL"))) k += db.text(part);
        keys.push_back(k);
      }
      EXPECT_EQ(keys.size(), db.reccount()) << ix.file;
      EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << ix.file;
      EXPECT_EQ(db.table()->index_count(), 1u) << ix.file;
    }
    db.close_all();
  }

  // Every record in record order, values trimmed, text in UTF-8.
  Rows rows(const schema::TableDef& def) {
    table::WorkAreas db;
    db.use(at(def.file));
    Rows out;
    for (db.go_to(1); !db.eof(); db.skip()) {
      std::vector<std::string> row;
      for (const table::FieldDef& f : def.fields) row.push_back(utf8(table::testing::trimmed(db.text(f.name))));
      out.push_back(row);
    }
    return out;
  }
};

}  // namespace veldora::adif::testing
