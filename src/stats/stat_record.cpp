#include "stats/stat_record.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "geo/qrb.h"
#include "table/field.h"

namespace veldora::stats {

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

namespace {

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Most QSOs share their locator with other QSOs of the same call, so each
// locator is measured once.
class Distances {
 public:
  explicit Distances(std::string_view MYLOC) : own_(MYLOC) {}
  int operator()(const std::string& loc) {
    if (blank(loc)) return 0;
    auto [it, fresh] = known_.try_emplace(loc, 0);
    if (fresh) it->second = geo::QRB(own_, loc);
    return it->second;
  }

 private:
  std::string own_;
  std::unordered_map<std::string, int> known_;
};

}  // namespace

int stat_distance(std::string_view MYLOC, std::string_view loc) { return blank(loc) ? 0 : geo::QRB(MYLOC, loc); }

bool in_year(Date d, int JAHR) { return JAHR == 0 || (!d.empty() && d.year() == JAHR); }

std::vector<StatRecord> collect(table::Table& calls, table::Table& qsos, std::string_view MYLOC, int JAHR,
                                CollectObserver& observer) {
  std::vector<StatRecord> out;
  out.reserve(std::size_t{calls.reccount()} + qsos.reccount());
  Distances distance(MYLOC);
  const int c_wae = calls.field("WAE"), c_call = calls.field("CALL"), c_loc = calls.field("LOC");
  const int c_datum = calls.field("DATUM"), c_mode = calls.field("MODE"), c_prop = calls.field("PROP");
  const int c_qsl = calls.field("QSL");

  // The call order, as the call index gives it (equal calls in record
  // order), and each call's first record for the lookup of the QSO pass;
  // taken from the table itself, so that no index file is needed.
  const std::uint32_t n = calls.reccount();
  std::vector<std::string> keys(n + 1);
  std::vector<std::uint32_t> order(n);
  std::unordered_map<std::string_view, std::uint32_t> by_call;
  by_call.reserve(n);
  for (std::uint32_t r = 1; r <= n; ++r) {
    calls.go_to(r);
    keys[r] = std::string(calls.raw(c_call));
    order[r - 1] = r;
  }
  std::stable_sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  for (std::uint32_t r = 1; r <= n; ++r) by_call.try_emplace(keys[r], r);

  for (std::uint32_t rec : order) {
    calls.go_to(rec);
    const Date d = table::parse_date(calls.raw(c_datum));
    if (!in_year(d, JAHR)) continue;
    StatRecord r;
    r.wae = padded(calls.raw(c_wae), 5);
    r.call = padded(calls.raw(c_call), 10);
    r.loc = padded(calls.raw(c_loc), 6);
    r.datum = d;
    r.mode = padded(calls.raw(c_mode), 3);
    r.prop = padded(calls.raw(c_prop), 2);
    r.dist = distance(r.loc);
    r.qsl = padded(calls.raw(c_qsl), 1);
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
    any = in_year(table::parse_date(qsos.raw(q_datum)), JAHR);
  }
  observer.qso_pass(any);
  const std::size_t call_width = n > 0 ? keys[1].size() : 0;
  for (std::uint32_t q = 1; any && q <= nq; ++q) {
    qsos.go_to(q);
    const Date d = table::parse_date(qsos.raw(q_datum));
    if (!in_year(d, JAHR)) continue;
    StatRecord r;
    r.call = padded(qsos.raw(q_call), 10);
    r.datum = d;
    r.mode = padded(qsos.raw(q_mode), 3);
    r.prop = padded(qsos.raw(q_prop), 2);
    r.qsl = " ";
    // The whole padded call, so that DL1AB never finds DL1ABC.
    const auto it = by_call.find(padded(qsos.raw(q_call), call_width));
    if (it != by_call.end()) {
      calls.go_to(it->second);
      r.wae = padded(calls.raw(c_wae), 5);
      r.loc = padded(calls.raw(c_loc), 6);
    } else {
      r.wae = std::string(5, ' ');
      r.loc = std::string(6, ' ');
      observer.not_found(r);
    }
    r.dist = distance(r.loc);
    observer.copied(r);
    out.push_back(std::move(r));
  }
  return out;
}

void sort_as_stat_dat(std::vector<StatRecord>& records) {
  std::stable_sort(records.begin(), records.end(), [](const StatRecord& a, const StatRecord& b) {
    if (a.datum != b.datum) return a.datum < b.datum;
    if (int c = a.wae.compare(b.wae)) return c < 0;
    return a.call < b.call;
  });
}

bool ContestPicker::take(std::string_view call, int dist) {
  if (dist < kContestDistance) return false;
  return seen_.emplace(call).second;
}

std::vector<StatRecord> contest_records(const std::vector<StatRecord>& stat_dat) {
  ContestPicker picker;
  std::vector<StatRecord> out;
  for (const auto& r : stat_dat)
    if (picker.take(r.call, r.dist)) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [](const StatRecord& a, const StatRecord& b) { return a.call < b.call; });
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
  r.wae = padded(t_.raw(wae_), 5);
  r.call = padded(t_.raw(call_), 10);
  r.loc = padded(t_.raw(loc_), 6);
  r.datum = table::parse_date(t_.raw(datum_));
  r.mode = padded(t_.raw(mode_), 3);
  r.prop = padded(t_.raw(prop_), 2);
  r.dist = static_cast<int>(table::parse_number(t_.raw(dist_)));
  r.qsl = padded(t_.raw(qsl_), 1);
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
  put(datum_, r.datum.ymd());
  put(mode_, r.mode);
  put(prop_, r.prop);
  put(qsl_, r.qsl);
  if (!table::format_number(r.dist, static_cast<int>(dist_.len), 0, out + dist_.offset))
    std::memset(out + dist_.offset, '*', dist_.len);
}

}  // namespace veldora::stats
