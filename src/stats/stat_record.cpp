#include "base/text.h"
#include "stats/stat_record.h"

#include <algorithm>
#include <cstring>

#include "geo/qrb.h"
#include "stats/call_map.h"
#include "table/key_sort.h"
#include "table/field.h"

namespace veldora::stats {


std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

namespace {

// Most QSOs share their locator with other QSOs of the same call, so each
// locator is measured once.
class Distances {
 public:
  explicit Distances(std::string_view own_locator) : own_(own_locator), known_(6, 4096) {}
  // loc is 6 characters.
  int operator()(const FixedText<6>& loc) {
    if (auto d = known_.find(loc.data())) return static_cast<int>(*d);
    const int d = stat_distance(own_, loc.view());
    known_.emplace(loc.data(), static_cast<std::uint32_t>(d));
    return d;
  }

 private:
  std::string own_;
  CallMap known_;
};

}  // namespace

int stat_distance(std::string_view own_locator, std::string_view loc) { return blank(loc) ? 0 : geo::qrb(own_locator, loc); }

bool in_year(Date d, int year) { return year == 0 || (!d.empty() && d.year() == year); }

bool statistics_year(int year) { return year == 0 || (year >= kFirstLogYear && year <= Date::today().year()); }

std::vector<StatRecord> collect(table::Table& calls, table::Table& qsos, std::string_view own_locator, int year,
                                CollectObserver& observer) {
  std::vector<StatRecord> out;
  out.reserve(std::size_t{calls.reccount()} + qsos.reccount());
  Distances distance(own_locator);
  const int c_wae = calls.field("WAE"), c_call = calls.field("CALL"), c_loc = calls.field("LOC");
  const int c_datum = calls.field("DATUM"), c_mode = calls.field("MODE"), c_prop = calls.field("PROP");
  const int c_qsl = calls.field("QSL");

  // The call order, as the call index gives it (equal calls in record
  // order), and each call's first record for the lookup of the QSO pass;
  // taken from the table itself, so that no index file is needed.
  const std::uint32_t n = calls.reccount();
  const std::size_t call_width = calls.raw(c_call).size();
  std::vector<char> keys(std::size_t{n} * call_width);
  for (std::uint32_t r = 1; r <= n; ++r) {
    calls.go_to(r);
    std::memcpy(keys.data() + std::size_t{r - 1} * call_width, calls.raw(c_call).data(), call_width);
  }
  // Equal calls keep record order, as in the call index.
  const std::vector<std::uint32_t> order = table::sort_keys(keys.data(), call_width, n);
  CallMap by_call(call_width, n);
  for (std::uint32_t r = 0; r < n; ++r) by_call.emplace(keys.data() + std::size_t{r} * call_width, r + 1);

  for (std::uint32_t i : order) {
    calls.go_to(i + 1);
    const Date d = table::parse_date(calls.raw(c_datum));
    if (!in_year(d, year)) continue;
    StatRecord r;
    r.wae = calls.raw(c_wae);
    r.call = calls.raw(c_call);
    r.loc = calls.raw(c_loc);
    r.datum = d;
    r.mode = calls.raw(c_mode);
    r.prop = calls.raw(c_prop);
    r.dist = distance(r.loc);
    r.qsl = calls.raw(c_qsl);
    observer.copied(r);
    if (r.dist > kFarthestUsual) observer.beyond_usual(r);
    out.push_back(std::move(r));
  }

  const int q_call = qsos.field("CALL"), q_datum = qsos.field("DATUM");
  const int q_mode = qsos.field("MODE"), q_prop = qsos.field("PROP");
  const std::uint32_t nq = qsos.reccount();
  bool any = false;
  for (std::uint32_t q = 1; q <= nq && !any; ++q) {
    qsos.go_to(q);
    any = in_year(table::parse_date(qsos.raw(q_datum)), year);
  }
  observer.qso_pass(any);
  std::string key(call_width, ' ');
  for (std::uint32_t q = 1; any && q <= nq; ++q) {
    qsos.go_to(q);
    const Date d = table::parse_date(qsos.raw(q_datum));
    if (!in_year(d, year)) continue;
    StatRecord r;
    r.call = qsos.raw(q_call);
    r.datum = d;
    r.mode = qsos.raw(q_mode);
    r.prop = qsos.raw(q_prop);
    r.qsl = " ";
    // The whole padded call, so that DL1AB never finds DL1ABC.
    const std::string_view qc = qsos.raw(q_call);
    key.assign(call_width, ' ');
    key.replace(0, std::min(qc.size(), call_width), qc.substr(0, std::min(qc.size(), call_width)));
    if (const auto found = by_call.find(key.data())) {
      calls.go_to(*found);
      r.wae = calls.raw(c_wae);
      r.loc = calls.raw(c_loc);
    } else {
      r.wae = "";
      r.loc = "";
      observer.not_found(r);
    }
    r.dist = distance(r.loc);
    observer.copied(r);
    out.push_back(std::move(r));
  }
  return out;
}

namespace {

// The records in the order of fixed-length keys made of their fields; a
// stable sort, so equal keys keep their order.
template <class Encode>
void sort_by(std::vector<StatRecord>& records, std::size_t key_len, Encode encode) {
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

void sort_as_stat_dat(std::vector<StatRecord>& records) {
  // Date (its day number, big-endian: the empty date 0 first), country, call.
  sort_by(records, 19, [](const StatRecord& r, char* k) {
    const auto d = static_cast<std::uint32_t>(r.datum.serial());
    for (int i = 0; i < 4; ++i) k[i] = static_cast<char>(d >> (24 - 8 * i));
    put(k + 4, r.wae, 5);
    put(k + 9, r.call, 10);
  });
}

ContestPicker::ContestPicker() : seen_(10, 1024) {}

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
  sort_by(out, 10, [](const StatRecord& r, char* k) { put(k, r.call, 10); });
  return out;
}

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

RecordEncoder::RecordEncoder(const table::Table& t) : blank_(t.blank_record()) {
  auto slot = [&t](const char* name) {
    const int f = t.field(name);
    return Slot{t.field_offset(f), static_cast<std::size_t>(t.fields()[static_cast<std::size_t>(f)].len)};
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

void RecordEncoder::encode(const StatRecord& r, char* out) const {
  std::memcpy(out, blank_.data(), blank_.size());
  auto put = [out](const Slot& s, std::string_view v) { std::memcpy(out + s.offset, v.data(), std::min(v.size(), s.len)); };
  put(wae_, r.wae);
  put(call_, r.call);
  put(loc_, r.loc);
  put(mode_, r.mode);
  put(prop_, r.prop);
  put(qsl_, r.qsl);
  // Dates and whole distances by hand: formatting them through the C
  // library would cost more than all the rest of a record.
  if (!r.datum.empty() && datum_.len == 8) {
    char* d = out + datum_.offset;
    int v = r.datum.year() * 10000 + r.datum.month() * 100 + r.datum.day();
    for (int i = 7; i >= 0; --i, v /= 10) d[i] = static_cast<char>('0' + v % 10);
  }
  char* n = out + dist_.offset;
  int v = r.dist < 0 ? 0 : r.dist;
  std::size_t i = dist_.len;
  do {
    n[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && i > 0);
  if (v > 0) std::memset(n, '*', dist_.len);
}

}  // namespace veldora::stats
