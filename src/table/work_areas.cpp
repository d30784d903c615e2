/*
 * Passes the record operations on to the table of the current area and moves tables between the
 * areas and a store of closed ones. use() empties the area, takes the table from that store or
 * opens it from disk, opens its indexes and only then puts it in the area, so a throw on the way
 * leaves the area empty. Open errors go through retry_or_throw(): when it returns, the caller's
 * loop tries again. Building an index needs a table in the area; the other forwarded operations
 * pass over an empty one.
 */
#include "table/work_areas.h"

#include <cstdio>

#include "base/cp437.h"

namespace veldora::table {

WorkAreas::WorkAreas(FileSystem& fs) : fs_(fs) {}

WorkAreas::~WorkAreas() {
  // An Error leaving a destructor would end the program, so it is printed here. By then
  // close_all() has tried all the areas.
  try {
    close_all();
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", utf8(e.what()).c_str());
  }
}

void WorkAreas::select(int area) {
  // Checked before the assignment, so a bad number leaves the selection as it was. The unchecked
  // indexing by current_ elsewhere relies on this range.
  if (area < 1 || area > 3) raise(site, ErrorClass::expression, "subscript range");
  current_ = area;
}

Table* WorkAreas::table(int area) {
  // Unlike select(), a number out of range is no error here; the caller gets the same null as for
  // an empty area.
  if (area < 1 || area > 3) return nullptr;
  return areas_[static_cast<std::size_t>(area)].get();
}

void WorkAreas::retry_or_throw(const ErrorReport& report) {
  if (!on_open_error) throw Error(report);
  on_open_error(report);
}

void WorkAreas::release(std::size_t area) {
  // The area is emptied before close() runs: if that throws, the table dies with t, the area is
  // free and nothing is kept.
  std::unique_ptr<Table> t = std::move(areas_[area]);
  if (!t) return;
  t->close();
  // Asked only after a close that did not throw. The state moves into the store, and the emptied
  // Table around it is destroyed.
  if (t->s_->keepable()) kept_.keep(std::move(t->s_));
}

std::unique_ptr<Table> WorkAreas::reopen_kept(const std::string& file) {
  // The state leaves the store here. If it cannot be reopened it is destroyed, and use() goes on
  // to read the file from disk.
  std::unique_ptr<detail::TableState> s = kept_.take(fs_.resolve(file));
  if (!s || !s->reopen(file, site)) return nullptr;
  return std::unique_ptr<Table>(new Table(std::move(s)));
}

std::optional<ErrorReport> WorkAreas::switch_first_byte(const std::string& file, bool in_use,
                                                        const std::vector<FieldDef>& needed) {
  const std::string path = fs_.resolve(file);
  detail::TableState* kept = kept_.find(path);
  // Must be asked before the switch, which itself writes to the file; asked afterwards, it could
  // not tell a foreign change from our own.
  const bool proven = kept && kept->proven_now();
  auto refused = table::switch_first_byte(file, in_use, fs_, site, needed);
  // A kept table that was not the file's before the switch is read anew.
  if (kept && (refused || !proven))
    kept_.forget(path);
  else if (kept)
    kept->first_byte_switched(in_use);
  return refused;
}

// Loops until an open gives no error. The table can be null even then, so callers must test it.
std::unique_ptr<Table> WorkAreas::open_table(const std::string& file, bool with_indexes, Versions versions) {
  while (true) {
    Table::Opened o = Table::open(fs_, file, site, with_indexes, versions);
    if (!o.error) return std::move(o.table);
    retry_or_throw(*o.error);
  }
}

void WorkAreas::use(const std::string& file, const std::vector<IndexFile>& indexes, Versions versions) {
  // Closing first also lets the same file be used again in its own area: the table can come back
  // from the store, and the check below finds no other copy open.
  release(static_cast<std::size_t>(current_));
  std::unique_ptr<Table> t = reopen_kept(file);
  if (!t) t = open_table(file, !indexes.empty(), versions);
  if (!t) return;
  // The current slot is empty by now, so a match is always another area. On a match the table just
  // opened is dropped and the area stays empty.
  for (std::size_t a = 1; a < areas_.size(); ++a)
    if (areas_[a] && same_name(areas_[a]->path(), t->path())) raise(site, ErrorClass::data, "file already open", file);
  t->preload_indexes(indexes);
  // Each index is retried by itself, with the table kept open; a throw from the hook gives up the
  // table too.
  for (const auto& spec : indexes) {
    while (auto report = t->open_index(spec)) retry_or_throw(*report);
  }
  // Comes after the indexes, since the first of them decides which record is the top.
  t->go_top();
  areas_[static_cast<std::size_t>(current_)] = std::move(t);
}

void WorkAreas::close() { release(static_cast<std::size_t>(current_)); }

std::uint32_t WorkAreas::record_count(const std::string& file) {
  while (true) {
    Table::Counted c = Table::count_records(fs_, file, site);
    if (!c.error) return c.count.value_or(0);
    retry_or_throw(*c.error);
  }
}

void WorkAreas::close_all() {
  // One failing table must not keep the others open: the first error is remembered, the remaining
  // areas are still released, and it is thrown at the end, when area 1 is already current. Later
  // errors are dropped.
  std::optional<Error> first;
  for (std::size_t a = 1; a < areas_.size(); ++a) {
    try {
      release(a);
    } catch (const Error& e) {
      if (!first) first = e;
    }
  }
  current_ = 1;
  if (first) throw *first;
}

void WorkAreas::append_blank() {
  if (Table* t = table()) t->append_blank();
}
void WorkAreas::mark_deleted() {
  if (Table* t = table()) t->mark_deleted();
}
void WorkAreas::pack() {
  if (Table* t = table()) t->pack();
}
void WorkAreas::delete_and_pack() {
  if (Table* t = table()) t->delete_and_pack();
}
bool WorkAreas::seek(std::string_view value) {
  Table* t = table();
  return t && t->seek(value);
}
bool WorkAreas::seek(double value) {
  Table* t = table();
  return t && t->seek(value);
}
bool WorkAreas::seek(Date value) {
  Table* t = table();
  return t && t->seek(value);
}
void WorkAreas::skip(long n) {
  if (Table* t = table()) t->skip(n);
}
void WorkAreas::go_top() {
  if (Table* t = table()) t->go_top();
}
void WorkAreas::go_bottom() {
  if (Table* t = table()) t->go_bottom();
}
void WorkAreas::go_to(std::uint32_t recno) {
  if (Table* t = table()) t->go_to(recno);
}
std::uint32_t WorkAreas::count() {
  Table* t = table();
  return t ? t->count() : 0;
}
void WorkAreas::set_filter(Filter filter) {
  if (Table* t = table()) t->set_filter(std::move(filter));
}
void WorkAreas::build_index(std::string_view key, const std::string& file) {
  Table* t = table();
  if (!t) raise(site, ErrorClass::data, "database required");
  t->build_index(key, file);
}
void WorkAreas::build_indexes(const std::vector<IndexFile>& files) {
  Table* t = table();
  if (!t) raise(site, ErrorClass::data, "database required");
  t->build_indexes(files);
}
void WorkAreas::reindex() {
  if (Table* t = table()) t->reindex();
}
void WorkAreas::sort_to(const std::string& target, const std::vector<std::string>& key_fields) {
  if (Table* t = table()) t->sort_to(target, key_fields);
}

void WorkAreas::create_structure(const std::string& file) {
  // The old table is closed before the new one is made, so a failing create leaves the area empty.
  release(static_cast<std::size_t>(current_));
  areas_[static_cast<std::size_t>(current_)] =
      Table::create(fs_, file, {{"FIELD_NAME", 'C', 10, 0}, {"FIELD_TYPE", 'C', 1, 0}, {"FIELD_LEN", 'N', 3, 0},
                                {"FIELD_DEC", 'N', 3, 0}},
                    site);
}

void WorkAreas::create_from(const std::string& file, const std::string& structure) {
  release(static_cast<std::size_t>(current_));
  // Held in a local and not in the area, which stays empty until the new table exists. No index is
  // opened with it.
  std::unique_ptr<Table> s = open_table(structure);
  if (!s) return;
  std::vector<FieldDef> defs;
  const int name = s->field("FIELD_NAME"), type = s->field("FIELD_TYPE");
  const int len = s->field("FIELD_LEN"), dec = s->field("FIELD_DEC");
  // The order of the records becomes the order of the fields in the new table.
  for (s->go_to(1); !s->eof(); s->skip(1)) {
    FieldDef f;
    std::string_view n = s->raw(name);
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    // Trimming moves only the ends of the view, not the record's bytes: a stored " call     "
    // gives the field name CALL.
    f.name = upper_ascii(n);
    f.type = upper_ascii(s->raw(type)[0]);
    f.len = static_cast<int>(parse_number(s->raw(len)));
    f.dec = static_cast<int>(parse_number(s->raw(dec)));
    defs.push_back(std::move(f));
  }
  // Closed directly and not through release(), so the structure table is not kept. A failure here
  // throws before the new file is created.
  s->close();
  areas_[static_cast<std::size_t>(current_)] = Table::create(fs_, file, defs, site);
}

bool WorkAreas::eof() {
  Table* t = table();
  return !t || t->eof();
}
bool WorkAreas::bof() {
  Table* t = table();
  return !t || t->bof();
}
bool WorkAreas::found() {
  Table* t = table();
  return t && t->found();
}
bool WorkAreas::deleted() {
  Table* t = table();
  return t && t->deleted();
}
std::uint32_t WorkAreas::recno() {
  Table* t = table();
  return t ? t->recno() : 0;
}
std::uint32_t WorkAreas::reccount() {
  Table* t = table();
  return t ? t->reccount() : 0;
}
std::string WorkAreas::text(std::string_view field) {
  Table* t = table();
  return t ? t->text(field) : std::string();
}
double WorkAreas::number(std::string_view field) {
  Table* t = table();
  return t ? t->number(field) : 0;
}
Date WorkAreas::date(std::string_view field) {
  Table* t = table();
  return t ? t->date(field) : Date();
}
bool WorkAreas::logical(std::string_view field) {
  Table* t = table();
  return t && t->logical(field);
}

bool add_field_definition(WorkAreas& areas, const std::string& name, const std::string& type, int length, int decimals) {
  // The four names must stay those that create_structure() defines and create_from() looks up.
  areas.append({{"FIELD_NAME", name}, {"FIELD_TYPE", type}, {"FIELD_LEN", length}, {"FIELD_DEC", decimals}});
  return true;
}

}  // namespace veldora::table
