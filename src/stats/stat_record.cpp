/*
 * Converts statistics records between three forms: StatRecord for general use, StatFields as plain
 * characters and numbers, and the bytes of a stored record. RecordReader turns a table's current
 * record into a StatRecord, fields_of and record_of go between the first two forms, and
 * RecordEncoder writes the stored bytes. The contest selection here works on StatRecords, picking
 * in the order given and sorting afterwards.
 */
#include "base/text.h"
#include "stats/stat_record.h"

#include <algorithm>
#include <cstring>

#include "geo/qrb.h"
#include "stats/call_map.h"
#include "table/key_sort.h"
#include "table/dbf_layout.h"
#include "table/field.h"

namespace veldora::stats {


std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// A blank locator is settled first, so geo::qrb is never asked about one.
int stat_distance(std::string_view own_locator, std::string_view loc) { return blank(loc) ? 0 : geo::qrb(own_locator, loc); }

bool in_year(Date d, int year) { return year == 0 || (!d.empty() && d.year() == year); }

// The upper limit follows the system clock, so a later year becomes valid once it begins.
bool statistics_year(int year) { return year == 0 || (year >= kFirstLogYear && year <= Date::today().year()); }

namespace {

// The records in the order of fixed-length keys made of their fields; a
// stable sort, so equal keys keep their order.
template <class Encode>
void sort_by(std::vector<StatRecord>& records, std::size_t key_len, Encode encode) {
  // One buffer holds the keys key_len bytes apart; `encode` must stay within its own key_len
  // bytes. The records themselves are moved once, after the order is known.
  std::vector<char> keys(records.size() * key_len);
  for (std::size_t i = 0; i < records.size(); ++i) encode(records[i], keys.data() + i * key_len);
  const std::vector<std::uint32_t> order = table::sort_keys(keys.data(), key_len, records.size());
  std::vector<StatRecord> sorted;
  sorted.reserve(records.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(records[i]));
  records.swap(sorted);
}

void put(char* out, std::string_view v, std::size_t len) {
  std::memset(out, ' ', len);
  std::memcpy(out, v.data(), std::min(v.size(), len));
}

}  // namespace

// The width 10 must match the key that take() builds.
ContestPicker::ContestPicker(std::size_t expected) : seen_(10, expected) {}

// A near record is turned away before its call is noted, so it does not block a later far one: the
// same call at 300, 650 and 900 km gives false, true, false.
bool ContestPicker::take(std::string_view call, int dist) {
  if (dist < kContestDistance) return false;
  char key[10];
  put(key, call, 10);
  return seen_.emplace(key, 0).second;
}

std::vector<StatRecord> contest_records(const std::vector<StatRecord>& stat_dat) {
  ContestPicker picker;
  std::vector<StatRecord> out;
  for (const auto& r : stat_dat)
    if (picker.take(r.call, r.dist)) out.push_back(r);
  // Sorting has to come after picking, since the picker's choice depends on the order of STAT.DAT.
  sort_by(out, 10, [](const StatRecord& r, char* k) { put(k, r.call, 10); });
  return out;
}

// Keeps a reference to the table and the field numbers, so the table must outlive the reader.
RecordReader::RecordReader(const table::Table& t)
    : t_(t),
      wae_(t.field("WAE")),
      call_(t.field("CALL")),
      loc_(t.field("LOC")),
      datum_(t.field("DATUM")),
      mode_(t.field("MODE")),
      prop_(t.field("PROP")),
      dist_(t.field("DIST")),
      qsl_(t.field("QSL")) {}

// The texts are copied into the record, so it stays valid when the table moves on.
StatRecord RecordReader::read() const {
  StatRecord r;
  r.wae = t_.raw(wae_);
  r.call = t_.raw(call_);
  r.loc = t_.raw(loc_);
  r.datum = table::parse_date(t_.raw(datum_));
  r.mode = t_.raw(mode_);
  r.prop = t_.raw(prop_);
  r.dist = static_cast<int>(table::parse_number(t_.raw(dist_)));
  r.qsl = t_.raw(qsl_);
  return r;
}

// A field the table lacks gets length 0, and encode() then writes nothing for it. The layout's
// offsets are copied, so it need not outlive the constructor.
RecordEncoder::RecordEncoder(const table::Layout& l) : blank_(l.record_len, ' ') {
  auto slot = [&l](std::string_view name) {
    for (std::size_t f = 0; f < l.fields.size(); ++f)
      if (l.fields[f].name == name) return Slot{l.offsets[f], static_cast<std::size_t>(l.fields[f].len)};
    return Slot{0, 0};
  };
  wae_ = slot("WAE");
  call_ = slot("CALL");
  loc_ = slot("LOC");
  datum_ = slot("DATUM");
  mode_ = slot("MODE");
  prop_ = slot("PROP");
  dist_ = slot("DIST");
  qsl_ = slot("QSL");
}

RecordEncoder::RecordEncoder(const table::Table& t) : RecordEncoder(table::make_layout(t.fields())) {}

void RecordEncoder::encode(const StatRecord& r, char* out) const { encode(fields_of(r), out); }

void RecordEncoder::encode(const StatFields& f, char* out) const {
  // Starting from a blank record clears what is not written below: the flag byte, an empty date,
  // the room left of the distance and the rest of wider fields.
  std::memcpy(out, blank_.data(), blank_.size());
  auto put = [out](const Slot& s, const char* v, std::size_t len) { std::memcpy(out + s.offset, v, std::min(len, s.len)); };
  put(wae_, f.wae, 5);
  put(call_, f.call, 10);
  put(loc_, f.loc, 6);
  put(mode_, f.mode, 3);
  put(prop_, f.prop, 2);
  put(qsl_, f.qsl, 1);
  // Dates and whole distances by hand: formatting them through the C
  // library would cost more than all the rest of a record.
  if (f.ymd != 0 && datum_.len == 8) {
    char* d = out + datum_.offset;
    int v = f.ymd;
    // Fills the eight digits from the right, 20240517 beginning with the 7 at position 7.
    for (int i = 7; i >= 0; --i, v /= 10) d[i] = static_cast<char>('0' + v % 10);
  }
  if (dist_.len == 0) return;
  char* n = out + dist_.offset;
  int v = f.dist < 0 ? 0 : f.dist;
  std::size_t i = dist_.len;
  // Writes at least one digit, so 0 is stored as "0", and fills from the right so that the number
  // ends at the field's edge.
  do {
    n[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && i > 0);
  // Digits left over mean the number does not fit: 12345 in four places leaves v at 1, and the
  // field becomes "****" instead of a wrong distance.
  if (v > 0) std::memset(n, '*', dist_.len);
}

// The fixed lengths are sound because FixedText always holds its full width, blanks included.
StatFields fields_of(const StatRecord& r) {
  StatFields f;
  std::memcpy(f.wae, r.wae.data(), 5);
  std::memcpy(f.call, r.call.data(), 10);
  std::memcpy(f.loc, r.loc.data(), 6);
  std::memcpy(f.mode, r.mode.data(), 3);
  std::memcpy(f.prop, r.prop.data(), 2);
  f.qsl[0] = r.qsl.data()[0];
  f.ymd = r.datum.empty() ? 0 : r.datum.year() * 10000 + r.datum.month() * 100 + r.datum.day();
  f.dist = r.dist;
  return f;
}

StatRecord record_of(const StatFields& f) {
  StatRecord r;
  r.wae = std::string_view(f.wae, 5);
  r.call = std::string_view(f.call, 10);
  r.loc = std::string_view(f.loc, 6);
  // Undoes the packing of fields_of: 20240517 gives 2024, 5 and 17. The value must be 0 or a real
  // date, as stored_ymd yields, because the result is dereferenced at once.
  if (f.ymd != 0) r.datum = *Date::from_ymd(f.ymd / 10000, f.ymd / 100 % 100, f.ymd % 100);
  r.mode = std::string_view(f.mode, 3);
  r.prop = std::string_view(f.prop, 2);
  r.dist = f.dist;
  r.qsl = std::string_view(f.qsl, 1);
  return r;
}

}  // namespace veldora::stats
