// The call-entry screen on a small log: the six calls of the log fixture,
// a prefix table, and helpers to read back what the screen wrote.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "log/call_entry.h"
#include "log/log_menu.h"
#include "log_fixture.h"
#include "table/work_files.h"

namespace veldora::logbook::testing {

inline const Rows kPrefixes = {{"DL", "DL"}, {"G", "G"},    {"GM", "GM"}, {"GM3", "GM/S"},
                               {"OE", "OE"}, {"OK", "OK"},  {"I", "I"},   {"IS", "IS"}};

class CallEntry : public LogDir {
 protected:
  void SetUp() override {
    LogDir::SetUp();
    write_log(kSixCalls);
    table::testing::make_table(db, schema::kPrefix.file, schema::kPrefix.fields, kPrefixes);
    std::filesystem::remove(schema::kPrefixIndex.file);
    ASSERT_TRUE(open_log_tables(cx));
    session.next_qso.date = *Date::from_ymd(1993, 1, 3);
  }
  // Runs the call-entry screen with the keys; true when it returned by itself.
  bool run(const std::string& keys) {
    const bool returned = h.run(keys, [&] { call_entry(cx); });
    db.close_all();  // as the program does when a run ends
    return returned;
  }
  void qsos(const Rows& rows) { table::testing::make_table(db, schema::kQso.file, schema::kQso.fields, rows); }
  void callbook(const Rows& rows) {
    table::testing::make_table(db, schema::kCallbook.file, schema::kCallbook.fields, rows);
    table::mark_at_rest(schema::kCallbook.file);
  }
  // The first key wait whose screen shows `what` at the position; nullptr when none.
  static int cells(const std::string& utf8_text) { return static_cast<int>(cp437(utf8_text).size()); }
  const ui::Screen* wait_showing(int row, int col, const std::string& what) const {
    for (const auto& s : h.be.waits())
      if (s.text_at(row, col, cells(what)) == what) return &s;
    return nullptr;
  }
  int waits_showing(int row, int col, const std::string& what) const {
    int n = 0;
    for (const auto& s : h.be.waits()) n += s.text_at(row, col, cells(what)) == what;
    return n;
  }
  // Every record of a table as "F1|F2|...", trimmed, in record order.
  std::vector<std::string> records(const std::string& file) {
    std::vector<std::string> out;
    db.select(3);
    db.use(file);
    table::Table* t = db.table();
    for (std::uint32_t r = 1; t && r <= t->reccount(); ++r) {
      t->go_to(r);
      std::string line;
      for (const auto& f : t->fields()) {
        if (!line.empty()) line += "|";
        line += f.type == 'D' ? t->date(f.name).dmy() : table::testing::trimmed(t->text(f.name));
      }
      out.push_back(line);
    }
    db.close();
    db.select(1);
    return out;
  }
  // The calls through one index of CALLS.DAT, in its order.
  std::vector<std::string> calls_by(const table::IndexFile& ix) {
    db.select(1);
    db.use(schema::kCalls.file, {ix});
    std::vector<std::string> out = table::testing::column(db, "CALL");
    db.close_all();
    return out;
  }
};

}  // namespace veldora::logbook::testing
