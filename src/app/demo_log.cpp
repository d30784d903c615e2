#include "app/demo_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "app/demo_countries.h"
#include "app/demo_data.h"

namespace veldora::app::demo {
namespace {

constexpr int kFirstYear = 1985, kLastYear = 1995;
constexpr double kFarthest = 3000;  // km from JN58; the statistics stop above 4000

// A propagation mode: the distances it covers, how often it serves them,
// the years and months it happens in, and the share of SSB, CW and FM.
struct Mode {
  const char* code;
  double near, far, weight;
  int from, to;
  std::vector<double> months;
  std::array<double, 3> ssb_cw_fm;
};

const std::vector<Mode>& modes() {
  static const std::vector<Mode> list = {
      {"TR", 0, 1100, 100, kFirstYear, kLastYear, {3, 3, 5, 4, 6, 5, 6, 5, 8, 8, 6, 3}, {0.6, 0.3, 0.1}},
      {"AU", 300, 1800, 8, kFirstYear, kLastYear, {2, 3, 8, 5, 2, 1, 1, 2, 8, 8, 5, 2}, {0.25, 0.75, 0}},
      {"MS", 600, 2300, 14, kFirstYear, kLastYear, {10, 2, 2, 4, 4, 2, 3, 30, 2, 4, 3, 20}, {0.45, 0.55, 0}},
      {"ES", 800, 2600, 16, kFirstYear, kLastYear, {0, 0, 0, 0, 20, 35, 30, 12, 1, 0, 0, 2}, {0.8, 0.15, 0.05}},
      // F2 reaches the 6 m band only near the sunspot maximum.
      {"F2", 1700, 3000, 3, 1988, 1992, {4, 3, 3, 1, 0, 0, 0, 0, 1, 5, 6, 5}, {0.7, 0.3, 0}},
      {"EM", 0, 3000, 0.5, kFirstYear, kLastYear, std::vector<double>(12, 1), {0.1, 0.9, 0}},
      {"AE", 200, 900, 2, kFirstYear, kLastYear, std::vector<double>(12, 1), {0.6, 0.4, 0}},
  };
  return list;
}

// Tropo fades with distance, aurora needs a station to the north; the
// other modes simply cover their range.
const Mode* pick_mode(Position at, Rng& rng) {
  const double km = distance_km(home, at);
  std::vector<double> w;
  for (const auto& m : modes()) {
    const std::string code = m.code;
    double x = km >= m.near && km <= m.far ? m.weight : 0;
    if (code == "TR") x *= std::exp(-km / 450);
    if (code == "AU" && at.lat < 50) x = 0;
    w.push_back(x);
  }
  bool any = false;
  for (double x : w) any = any || x > 0;
  return any ? &modes()[rng.weighted(w)] : nullptr;
}

std::string pick_transmission(const Mode& m, Rng& rng) {
  static const char* names[] = {"SSB", "CW", "FM"};
  return names[rng.weighted({m.ssb_cw_fm.begin(), m.ssb_cw_fm.end()})];
}

// Meteor scatter crowds into the days of the big showers.
Date pick_date(const Mode& m, int lo_year, int hi_year, Rng& rng) {
  const int year = rng.between(lo_year, hi_year);
  const int month = static_cast<int>(rng.weighted(m.months)) + 1;
  if (std::string(m.code) == "MS") {
    const int peak = month == 8 ? 12 : month == 12 ? 13 : month == 1 ? 3 : 0;
    if (peak) return *Date::from_ymd(year, month, std::clamp(peak + static_cast<int>(rng.normal() * 1.5), 1, 28));
  }
  for (;;)
    if (auto d = Date::from_ymd(year, month, rng.between(1, 31))) return *d;
}

struct Placed {
  const Country* country = nullptr;
  Position pos;
  double km = 0;
};

Placed place(const std::vector<double>& weights, Rng& rng) {
  for (;;) {
    Placed p;
    p.country = &countries()[rng.weighted(weights)];
    p.pos = place_in(*p.country, rng);
    p.km = distance_km(home, p.pos);
    if (p.km <= kFarthest) return p;
  }
}

// "" when the country's small call space seems used up.
std::string unique_call(const Country& c, int year, std::set<std::string>& used, Rng& rng) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string call = make_call(c, year, rng);
    if (used.insert(call).second) return call;
  }
  return {};
}

std::string dok(const Country& c, Rng& rng) {
  if (std::string(c.code) != "DL" || !rng.chance(0.75)) return "";
  static const char districts[] = "ABCDEFGHIKLMNOPRSTUVXYZ";
  std::string s(1, districts[rng.below(sizeof districts - 1)]);
  const int n = rng.between(1, 40);
  s += static_cast<char>('0' + n / 10);
  s += static_cast<char>('0' + n % 10);
  return s;
}

struct Worked {
  LogCall rec;
  Placed where;
};

std::vector<Worked> generate_calls(int size, std::set<std::string>& used, Rng& rng) {
  std::vector<double> weights;
  for (const auto& c : countries()) weights.push_back(c.weight);
  std::vector<Worked> out;
  while (static_cast<int>(out.size()) < size) {
    Worked w;
    w.where = place(weights, rng);
    const Mode* m = pick_mode(w.where.pos, rng);
    if (!m) continue;
    const int lo = std::max({kFirstYear, first_year(*w.where.country), m->from}), hi = std::min(kLastYear, m->to);
    if (lo > hi) continue;
    LogCall& r = w.rec;
    r.datum = pick_date(*m, lo, hi, rng);
    r.call = unique_call(*w.where.country, r.datum.year(), used, rng);
    if (r.call.empty()) continue;
    r.wae = w.where.country->code;
    r.name = rng.chance(0.95) ? first_name(*w.where.country, rng) : "";
    const double form = rng.uniform();
    r.loc = form < 0.03 ? "" : form < 0.12 ? maidenhead(w.where.pos).substr(0, 4) : maidenhead(w.where.pos);
    r.mode = pick_transmission(*m, rng);
    r.prop = m->code;
    r.dok = dok(*w.where.country, rng);
    r.qsl = rng.chance(0.85 - 0.05 * (r.datum.year() - kFirstYear)) ? "QSL" : "";
    out.push_back(std::move(w));
  }
  std::stable_sort(out.begin(), out.end(), [](const Worked& a, const Worked& b) { return a.rec.datum < b.rec.datum; });
  return out;
}

// A QSO later than the call's first, in a mode its position allows; the
// seasons decide while they can, a call first worked late in 1995 may
// leave only days out of season.
FurtherQso further_qso(const Worked& w, Rng& rng) {
  for (int attempt = 0;; ++attempt) {
    const Mode* m = pick_mode(w.where.pos, rng);  // its first QSO had one
    const int lo = std::max(w.rec.datum.year(), m->from), hi = std::min(kLastYear, m->to);
    if (lo > hi) continue;
    std::optional<Date> d;
    if (attempt < 50)
      d = pick_date(*m, lo, hi, rng);
    else
      d = Date::from_ymd(rng.between(lo, hi), rng.between(1, 12), rng.between(1, 31));
    if (d && w.rec.datum < *d) return {w.rec.call, *d, pick_transmission(*m, rng), m->code};
  }
}

// Near stations are worked again far more often than rare DX.
std::vector<FurtherQso> generate_qsos(const std::vector<Worked>& calls, int count, Rng& rng) {
  const Date last = *Date::from_ymd(kLastYear, 12, 31);
  std::vector<double> weights;
  for (const auto& w : calls) weights.push_back(w.rec.datum < last ? 1 / (1 + w.where.km / 250) : 0);
  const WeightedIndex pick(weights);
  std::vector<FurtherQso> out;
  while (static_cast<int>(out.size()) < count) {
    const Worked& w = calls[pick.pick(rng)];
    if (!(w.rec.datum < last)) break;  // every call was first worked on the last day
    out.push_back(further_qso(w, rng));
  }
  std::stable_sort(out.begin(), out.end(), [](const FurtherQso& a, const FurtherQso& b) { return a.datum < b.datum; });
  return out;
}

CallbookEntry callbook_entry(const std::string& call, const Country& c, Position pos, bool has_loc, Rng& rng) {
  CallbookEntry e;
  e.call = call;
  e.wae = std::string(c.code).substr(0, 3);
  e.loc = rng.chance(0.85) ? qra_locator(pos) : "";
  e.locneu = has_loc ? maidenhead(pos) : "";
  e.qrv2ms = rng.chance(0.2) ? "Y" : "";
  e.qrv6 = rng.chance(0.25) ? "Y" : "";
  return e;
}

std::vector<std::string> squares_near(Position at, Rng& rng) {
  std::vector<std::string> out;
  for (double lat = 30.5; lat < 72; lat += 1)
    for (double lon = -29; lon < 60; lon += 2) {
      const double km = distance_km(at, {lat, lon});
      if (rng.chance(std::clamp(1.15 - km / 1800, 0.0, 1.0))) out.push_back(maidenhead({lat, lon}).substr(0, 4));
    }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

DemoStation generate_station(int size, std::uint64_t seed) {
  Rng rng(seed);
  std::set<std::string> used = {demo_call};
  DemoStation st;
  std::vector<Worked> worked = generate_calls(size, used, rng);
  st.qsos = generate_qsos(worked, size * 3 / 2, rng);

  std::map<std::string, CallbookEntry> book;
  std::set<std::string> squares;
  for (const auto& w : worked) {
    const std::string& loc = w.rec.loc;
    if (!loc.empty()) squares.insert(loc.substr(0, 4));
    // A bare square in the log is there to be completed from the callbook.
    if (loc.size() == 4 || rng.chance(0.85))
      book[w.rec.call] = callbook_entry(w.rec.call, *w.where.country, w.where.pos, !loc.empty() || rng.chance(0.7), rng);
    st.calls.push_back(w.rec);
  }
  st.own_squares.assign(squares.begin(), squares.end());

  const Country& local = countries().front();
  while (st.friends.size() < 3) {
    Friend f;
    const Position pos{home.lat + rng.normal() * 0.5, home.lon + rng.normal() * 0.8};
    f.call = unique_call(local, kLastYear, used, rng);
    if (f.call.empty()) continue;
    f.loc = maidenhead(pos);
    f.squares = squares_near(pos, rng);
    book[f.call] = callbook_entry(f.call, local, pos, true, rng);
    st.friends.push_back(std::move(f));
  }

  std::vector<double> weights;
  for (const auto& c : countries()) weights.push_back(std::sqrt(c.weight));
  const std::size_t wanted = static_cast<std::size_t>(size) * 10;
  while (book.size() < wanted) {
    Placed p = place(weights, rng);
    const std::string call = unique_call(*p.country, kLastYear, used, rng);
    if (call.empty()) continue;
    book[call] = callbook_entry(call, *p.country, p.pos, rng.chance(0.95), rng);
  }
  for (auto& [call, e] : book) st.callbook.push_back(std::move(e));
  return st;
}

}  // namespace veldora::app::demo
