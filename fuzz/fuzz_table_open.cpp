// Opens a table and an index file made from arbitrary bytes and runs the
// record operations over whatever opened. Two shapes of input: raw file
// bytes, or patches applied to a valid table and its index (which reaches
// the deeper paths far sooner than bytes from nothing).
#include <cstdint>
#include <cstring>
#include <string>

#include "table/memory_file_system.h"
#include "table/work_areas.h"

using namespace veldora;
using namespace veldora::table;

namespace {

// A valid table with one field of every type and its index on CALL.
void make_template(MemoryFileSystem& fs) {
  WorkAreas db(fs);
  auto t = Table::create(fs, "T.DAT",
                         {{"CALL", 'C', 6, 0}, {"DIST", 'N', 6, 1}, {"DATUM", 'D', 8, 0}, {"QSL", 'L', 1, 0}}, db.site);
  const char* calls[] = {"DL1ABC", "OH2BH", "G4ABC", "DL1ABC", ""};
  for (int i = 0; i < 5; ++i) {
    t->append_blank();
    t->replace("CALL", calls[i]);
    t->replace("DIST", i * 12.5 - 20);
    t->replace("DATUM", *Date::from_ymd(1990 + i, 1 + i, 1 + i));
    t->replace("QSL", i % 2 == 0);
  }
  t->close();
  db.use("T.DAT");
  db.build_index("CALL", "T.IDX");
  db.close();
}

void patch(std::string& file, const std::uint8_t*& p, const std::uint8_t* end, int count) {
  for (int i = 0; i < count && end - p >= 3 && !file.empty(); ++i, p += 3)
    file[(p[0] | (p[1] << 8)) % file.size()] = static_cast<char>(p[2]);
}

void exercise(WorkAreas& db, const std::string& key) {
  db.use("T.DAT", {{"T.IDX", key}});
  Table* t = db.table();
  if (!t) return;
  for (db.go_top(); !db.eof(); db.skip(1)) {
    for (int f = 0; f < static_cast<int>(t->fields().size()); ++f) {
      const FieldDef& d = t->fields()[static_cast<std::size_t>(f)];
      if (d.type == 'N') (void)t->number(d.name);
      if (d.type == 'D') (void)t->date(d.name);
      if (d.type == 'L') (void)t->logical(d.name);
      (void)t->text(d.name);
    }
  }
  db.go_bottom();
  db.skip(-2);
  if (t->index_count()) db.seek(std::string(t->raw(0).substr(0, 2)));
  db.set_filter([](const Table& x) { return !x.deleted(); });
  (void)db.count();
  db.go_top();
  db.append_blank();
  const FieldDef& first = t->fields()[0];
  if (first.type == 'C') db.replace(first.name, "NEWCALL");
  db.go_to(1);
  db.mark_deleted();
  db.set_filter(nullptr);
  db.sort_to("S.DAT", {first.name});
  db.pack();
  db.close();
  db.use("T.DAT", {{"T.IDX", key}});  // what was written must open again
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  MemoryFileSystem fs;
  const std::uint8_t* p = data + 1;
  const std::uint8_t* end = data + size;
  std::string key;
  if (data[0] & 1) {
    // Raw: two bytes of table length, the table, the rest is the index.
    if (size < 3) return 0;
    std::size_t n = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
    fs.bytes("T.DAT").assign(reinterpret_cast<const char*>(data + 3), n);
    fs.bytes("T.IDX").assign(reinterpret_cast<const char*>(data + 3 + n), size - 3 - n);
  } else {
    make_template(fs);
    patch(fs.bytes("T.DAT"), p, end, data[0] >> 4);
    patch(fs.bytes("T.IDX"), p, end, 16);
  }
  if (data[0] & 2) key = "CALL";
  try {
    WorkAreas db(fs);
    exercise(db, key);
  } catch (const Error&) {
    // A refused file is a correct answer to garbage.
  }
  return 0;
}
