#include "app/demo_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/demo_countries.h"
#include "app/demo_data.h"
#include "table/key_sort.h"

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

constexpr std::size_t kModes = 7;

const std::array<Mode, kModes>& modes() {
  static const std::array<Mode, kModes> list = {{
      {"TR", 0, 1100, 100, kFirstYear, kLastYear, {3, 3, 5, 4, 6, 5, 6, 5, 8, 8, 6, 3}, {0.6, 0.3, 0.1}},
      {"AU", 300, 1800, 8, kFirstYear, kLastYear, {2, 3, 8, 5, 2, 1, 1, 2, 8, 8, 5, 2}, {0.25, 0.75, 0}},
      {"MS", 600, 2300, 14, kFirstYear, kLastYear, {10, 2, 2, 4, 4, 2, 3, 30, 2, 4, 3, 20}, {0.45, 0.55, 0}},
      {"ES", 800, 2600, 16, kFirstYear, kLastYear, {0, 0, 0, 0, 20, 35, 30, 12, 1, 0, 0, 2}, {0.8, 0.15, 0.05}},
      // F2 reaches the 6 m band only near the sunspot maximum.
      {"F2", 1700, 3000, 3, 1988, 1992, {4, 3, 3, 1, 0, 0, 0, 0, 1, 5, 6, 5}, {0.7, 0.3, 0}},
      {"EM", 0, 3000, 0.5, kFirstYear, kLastYear, std::vector<double>(12, 1), {0.1, 0.9, 0}},
      {"AE", 200, 900, 2, kFirstYear, kLastYear, std::vector<double>(12, 1), {0.6, 0.4, 0}},
  }};
  return list;
}

// How often each mode serves a station km from home at `at`: tropo fades
// with distance, aurora needs a station to the north; the other modes
// simply cover their range. Worked out once per station, drawn from often.
struct ModeWeights {
  std::array<double, kModes> w;
  bool any = false;
};

ModeWeights mode_weights(Position at, double km) {
  ModeWeights mw;
  for (std::size_t i = 0; i < kModes; ++i) {
    const Mode& m = modes()[i];
    const std::string_view code = m.code;
    double x = km >= m.near && km <= m.far ? m.weight : 0;
    if (code == "TR") x *= std::exp(-km / 450);
    if (code == "AU" && at.lat < 50) x = 0;
    mw.w[i] = x;
    mw.any = mw.any || x > 0;
  }
  return mw;
}

const Mode* pick_mode(const ModeWeights& mw, Rng& rng) { return mw.any ? &modes()[rng.weighted(mw.w)] : nullptr; }

std::uint8_t pick_transmission(const Mode& m, Rng& rng) { return static_cast<std::uint8_t>(rng.weighted(m.ssb_cw_fm)); }

std::uint8_t prop_number(const Mode& m) { return static_cast<std::uint8_t>(&m - modes().data()); }

// Meteor scatter crowds into the days of the big showers.
Date pick_date(const Mode& m, int lo_year, int hi_year, Rng& rng) {
  const int year = rng.between(lo_year, hi_year);
  const int month = static_cast<int>(rng.weighted(m.months)) + 1;
  if (std::string_view(m.code) == "MS") {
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

// The calls given out so far; only asked whether a call is among them.
// Nearly every call is a stem ending in its last digit and up to three
// letters (DL1 + ABC): those have one bit each in a map of all such calls
// of their stem, 2 KB a stem, which stays in the cache while a million
// calls are drawn. Any other call is kept by its key.
class CallSet {
 public:
  // False when the call was given out before.
  bool insert(std::string_view call) {
    const std::size_t digit = call.find_last_of("0123456789");
    if (digit == std::string_view::npos || call.size() - digit - 1 > 3) return others_.insert(call_key(call)).second;
    std::size_t tail = 0;  // "", A ... Z, AA ... ZZ, AAA ... ZZZ numbered in turn
    for (char ch : call.substr(digit + 1)) {
      if (ch < 'A' || ch > 'Z') return others_.insert(call_key(call)).second;  // which refuses it
      tail = tail * 26 + static_cast<std::size_t>(ch - 'A' + 1);
    }
    const std::size_t letters = call.size() - digit - 1;
    const auto [stem, fresh] = stems_.try_emplace(call_key(call.substr(0, digit + 1)), Stem{bits_.size(), {}});
    if (fresh) bits_.resize(bits_.size() + kWordsPerStem, 0);
    // A stem whose calls of this length are all given out refuses the call
    // without a look at its bits: small countries are asked again and
    // again once they are used up.
    std::uint32_t& given = stem->second.given[letters];
    if (given == kTailsOfLength[letters]) return false;
    std::uint64_t& word = bits_[stem->second.first_word + tail / 64];
    const std::uint64_t bit = std::uint64_t{1} << (tail % 64);
    if (word & bit) return false;
    word |= bit;
    ++given;
    return true;
  }

 private:
  static constexpr std::size_t kTails = 1 + 26 + 26 * 26 + 26 * 26 * 26;
  static constexpr std::size_t kWordsPerStem = (kTails + 63) / 64;
  static constexpr std::uint32_t kTailsOfLength[4] = {1, 26, 26 * 26, 26 * 26 * 26};
  struct Stem {
    std::size_t first_word;           // of its bits
    std::array<std::uint32_t, 4> given;  // calls given out, by the number of letters after the digit
  };
  std::unordered_map<CallKey, Stem> stems_;
  std::vector<std::uint64_t> bits_;
  std::unordered_set<CallKey> others_;
};

// "" when the country's small call space seems used up.
std::string unique_call(const Country& c, int year, CallSet& used, Rng& rng) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string call = make_call(c, year, rng);
    if (used.insert(call)) return call;
  }
  return {};
}

// The DOK of a German station into out (3 characters); its length, 0 for none.
std::uint8_t dok(const Country& c, Rng& rng, char* out) {
  if (std::string_view(c.code) != "DL" || !rng.chance(0.75)) return 0;
  static const char districts[] = "ABCDEFGHIKLMNOPRSTUVXYZ";
  out[0] = districts[rng.below(sizeof districts - 1)];
  const int n = rng.between(1, 40);
  out[1] = static_cast<char>('0' + n / 10);
  out[2] = static_cast<char>('0' + n % 10);
  return 3;
}

// The rows in the order of their dates, those of one day in the order
// drawn (a stable sort of the day numbers).
template <class Row>
std::vector<Row> in_date_order(const std::vector<Row>& rows) {
  std::vector<char> keys(rows.size() * 4);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto d = static_cast<std::uint32_t>(rows[i].datum.serial());
    for (int b = 0; b < 4; ++b) keys[i * 4 + static_cast<std::size_t>(b)] = static_cast<char>(d >> (24 - 8 * b));
  }
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (std::uint32_t i : table::sort_keys(keys.data(), 4, rows.size())) sorted.push_back(rows[i]);
  return sorted;
}

std::vector<LogCallDraw> generate_calls(int size, CallSet& used, Rng& rng) {
  std::vector<double> weights;
  for (const auto& c : countries()) weights.push_back(c.weight);
  std::vector<LogCallDraw> out;
  out.reserve(static_cast<std::size_t>(size));
  while (static_cast<int>(out.size()) < size) {
    const Placed where = place(weights, rng);
    const Mode* m = pick_mode(mode_weights(where.pos, where.km), rng);
    if (!m) continue;
    const int lo = std::max({kFirstYear, first_year(*where.country), m->from}), hi = std::min(kLastYear, m->to);
    if (lo > hi) continue;
    LogCallDraw r{};
    r.country = where.country;
    r.pos = where.pos;
    r.km = where.km;
    r.datum = pick_date(*m, lo, hi, rng);
    const std::string call = unique_call(*where.country, r.datum.year(), used, rng);
    if (call.empty()) continue;
    r.call = call_key(call);
    r.name = rng.chance(0.95) ? first_name(*where.country, rng) : "";
    const double form = rng.uniform();
    r.loc_len = form < 0.03 ? 0 : form < 0.12 ? 4 : 6;
    if (r.loc_len > 0) std::memcpy(r.loc, maidenhead(where.pos).data(), 6);
    r.mode = pick_transmission(*m, rng);
    r.prop = prop_number(*m);
    r.dok_len = dok(*where.country, rng, r.dok);
    r.qsl = rng.chance(0.85 - 0.05 * (r.datum.year() - kFirstYear));
    out.push_back(r);
  }
  return in_date_order(out);
}

// A QSO later than the call's first, in a mode its position allows; the
// seasons decide while they can, a call first worked late in 1995 may
// leave only days out of season.
QsoDraw further_qso(const LogCallDraw& w, Rng& rng) {
  const ModeWeights modes_here = mode_weights(w.pos, w.km);
  const int first_year = w.datum.year();
  for (int attempt = 0;; ++attempt) {
    const Mode* m = pick_mode(modes_here, rng);  // its first QSO had one
    const int lo = std::max(first_year, m->from), hi = std::min(kLastYear, m->to);
    if (lo > hi) continue;
    std::optional<Date> d;
    if (attempt < 50)
      d = pick_date(*m, lo, hi, rng);
    else
      d = Date::from_ymd(rng.between(lo, hi), rng.between(1, 12), rng.between(1, 31));
    if (d && w.datum < *d) return {w.call, *d, pick_transmission(*m, rng), prop_number(*m)};
  }
}

// Near stations are worked again far more often than rare DX.
std::vector<QsoDraw> generate_qsos(const std::vector<LogCallDraw>& calls, int count, Rng& rng) {
  const Date last = *Date::from_ymd(kLastYear, 12, 31);
  std::vector<double> weights;
  weights.reserve(calls.size());
  for (const auto& w : calls) weights.push_back(w.datum < last ? 1 / (1 + w.km / 250) : 0);
  const Weights summed(weights);
  weights = {};
  std::vector<QsoDraw> out;
  out.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(out.size()) < count) {
    const LogCallDraw& w = calls[rng.weighted(summed)];
    if (!(w.datum < last)) break;  // every call was first worked on the last day
    out.push_back(further_qso(w, rng));
  }
  return in_date_order(out);
}

CallbookDraw callbook_entry(CallKey call, const Country& c, Position pos, bool has_loc, Rng& rng) {
  CallbookDraw e{call, pos, &c, false, has_loc, false, false};
  e.loc = rng.chance(0.85);
  e.qrv2ms = rng.chance(0.2);
  e.qrv6 = rng.chance(0.25);
  return e;
}

// The 4-character squares of locators (field letters A-R, two digits), one
// bit each, and their names in ascending order.
class SquareSet {
 public:
  void insert(const char* loc) {
    const int f1 = loc[0] - 'A', f2 = loc[1] - 'A', d1 = loc[2] - '0', d2 = loc[3] - '0';
    if (f1 < 0 || f1 >= 18 || f2 < 0 || f2 >= 18 || d1 < 0 || d1 > 9 || d2 < 0 || d2 > 9) {
      others_.insert(std::string(loc, 4));
      return;
    }
    bits_[static_cast<std::size_t>(((f1 * 18 + f2) * 10 + d1) * 10 + d2)] = true;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out(others_.begin(), others_.end());
    for (std::size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i])
        out.push_back({static_cast<char>('A' + i / 1800), static_cast<char>('A' + i / 100 % 18),
                       static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10)});
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::vector<bool> bits_ = std::vector<bool>(18 * 18 * 100);
  std::set<std::string> others_;
};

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

LogCall LogCallDraw::texts() const {
  LogCall r;
  r.wae = country->code;
  r.call = call_text(call);
  r.name = name;
  r.loc.assign(loc, loc_len);
  r.datum = datum;
  r.mode = kTransmissions[mode];
  r.prop = kPropagations[prop];
  r.dok.assign(dok, dok_len);
  if (qsl) r.qsl = "QSL";
  return r;
}

FurtherQso QsoDraw::texts() const { return {call_text(call), datum, kTransmissions[mode], kPropagations[prop]}; }

CallbookEntry CallbookDraw::texts() const {
  CallbookEntry e;
  e.call = call_text(call);
  e.wae = std::string(country->code).substr(0, 3);
  if (loc) e.loc = qra_locator(pos);
  if (locneu) e.locneu = maidenhead(pos);
  if (qrv2ms) e.qrv2ms = "Y";
  if (qrv6) e.qrv6 = "Y";
  return e;
}

DemoStation generate_station(int size, std::uint64_t seed) {
  Rng rng(seed);
  CallSet used;
  used.insert(demo_call);
  DemoStation st;
  st.calls = generate_calls(size, used, rng);
  st.qsos = generate_qsos(st.calls, size * 3 / 2, rng);

  // Every call is drawn once (`used`), so the callbook is gathered as it
  // comes and put in call order at the end.
  std::vector<CallbookDraw>& book = st.callbook;
  const std::size_t wanted =
      std::min(static_cast<std::size_t>(size) * 10, static_cast<std::size_t>(demo_max_callbook));
  book.reserve(std::max(wanted, static_cast<std::size_t>(size)) + 4);
  SquareSet squares;
  for (const auto& w : st.calls) {
    if (w.loc_len > 0) squares.insert(w.loc);
    // A bare square in the log is there to be completed from the callbook.
    if (w.loc_len == 4 || rng.chance(0.85))
      book.push_back(callbook_entry(w.call, *w.country, w.pos, w.loc_len > 0 || rng.chance(0.7), rng));
  }
  st.own_squares = squares.names();

  const Country& local = countries().front();
  while (st.friends.size() < 3) {
    Friend f;
    const Position pos{home.lat + rng.normal() * 0.5, home.lon + rng.normal() * 0.8};
    f.call = unique_call(local, kLastYear, used, rng);
    if (f.call.empty()) continue;
    f.loc = maidenhead(pos);
    f.squares = squares_near(pos, rng);
    book.push_back(callbook_entry(call_key(f.call), local, pos, true, rng));
    st.friends.push_back(std::move(f));
  }

  std::vector<double> weights;
  for (const auto& c : countries()) weights.push_back(std::sqrt(c.weight));
  while (book.size() < wanted) {
    Placed p = place(weights, rng);
    const std::string call = unique_call(*p.country, kLastYear, used, rng);
    if (call.empty()) {
      // A country whose calls are used up is not drawn again: a large
      // callbook would otherwise spend most of its time on it.
      weights[static_cast<std::size_t>(p.country - countries().data())] = 0;
      if (std::all_of(weights.begin(), weights.end(), [](double w) { return w == 0; })) break;
      continue;
    }
    book.push_back(callbook_entry(call_key(call), *p.country, p.pos, rng.chance(0.95), rng));
  }
  std::sort(book.begin(), book.end(), [](const CallbookDraw& a, const CallbookDraw& b) { return a.call < b.call; });
  return st;
}

}  // namespace veldora::app::demo
