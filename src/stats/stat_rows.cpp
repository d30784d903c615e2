#include "stats/stat_rows.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cstring>
#include <memory>

#include "base/parallel.h"
#include "stats/call_map.h"
#include "stats/square_index.h"
#include "table/key_sort.h"

namespace veldora::stats {

namespace {

// A stored text cut or padded with blanks to `width`.
void put_text(char* out, std::size_t width, const char* from, std::size_t len) {
  const std::size_t n = std::min(len, width);
  std::memcpy(out, from, n);
  std::memset(out + n, ' ', width - n);
}

// Whether a stored date is of the year (0: every year, and no date is read).
bool of_year(const char* datum, int year) {
  if (year == 0) return true;
  const int ymd = stored_ymd(datum);
  return ymd != 0 && ymd / 10000 == year;
}

// Fewer distances or lookups than these are done on one thread.
constexpr std::size_t kPieceOfDistances = 16384;
constexpr std::size_t kPieceOfLookups = 65536;
constexpr std::size_t kPieceOfRows = 65536;

// use(i, key(i), hash of key(i)) for i in 0 .. n, with the map's slot of
// the key kAhead lookups further on asked for first. The map must not grow
// meanwhile.
// Halfway there, the key that slot names is asked for as well.
template <class Map, class Key, class Use>
void pipelined(const Map& map, std::size_t n, Key key, Use use) {
  constexpr std::size_t kAhead = 32, kHalf = kAhead / 2;
  std::uint64_t hashes[kAhead] = {};
  for (std::size_t i = 0; i < n && i < kAhead; ++i) {
    hashes[i] = map.hash(key(i));
    map.prefetch(hashes[i]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t h = hashes[i % kAhead];
    if (i + kAhead < n) {
      hashes[i % kAhead] = map.hash(key(i + kAhead));
      map.prefetch(hashes[i % kAhead]);
    }
    if (i + kHalf < n) map.prefetch_key(hashes[(i + kHalf) % kAhead]);
    use(i, key(i), h);
  }
}

// Calls to their first records in eight maps by the top bits of the calls'
// hashes (one map for a small log), each filled on a thread of its own in
// record order, so that the first record of a call is the one a single
// map gives; each map is small enough to stay near the core filling it.
class ShardedCalls {
 public:
  ShardedCalls(std::size_t width, std::size_t expected)
      : shift_(expected >= 2 * kPieceOfLookups ? 61 : 64), maps_(std::size_t{1} << (64 - shift_), CallMap(width, expected / (std::size_t{1} << (64 - shift_)) + 16)) {}
  std::size_t shards() const { return maps_.size(); }
  std::size_t shard(std::uint64_t h) const { return shift_ == 64 ? 0 : static_cast<std::size_t>(h >> shift_); }
  CallMap& map(std::size_t s) { return maps_[s]; }
  std::uint64_t hash(const char* key) const { return maps_[0].hash(key); }
  void prefetch(std::uint64_t h) const { maps_[shard(h)].prefetch(h); }
  void prefetch_key(std::uint64_t h) const { maps_[shard(h)].prefetch_key(h); }
  std::optional<std::uint32_t> find(const char* key, std::uint64_t h) const { return maps_[shard(h)].find(key, h); }

 private:
  unsigned shift_;
  std::vector<CallMap> maps_;
};

// A row with the number it is sorted by; left unset when made, since
// millions of them are filled side by side at once.
struct Keyed {
  std::uint64_t key;
  std::uint32_t call, qso;
  StatRow row() const { return {call, qso}; }
};

// A stable sort of n rows by their numbers, `spare` as large. The rows
// are first split by their highest 11 bits that differ, counted and moved
// in pieces side by side (a piece's rows of one digit go after those of
// the pieces before it, so the order of equal numbers stays); then each
// group is sorted on the bits below, least significant digit first, 11
// bits at a time, passing over digits that are the same in every row, the
// groups side by side.
void sort_keyed(Keyed* v, Keyed* spare, std::size_t n) {
  constexpr int kBits = 11;
  constexpr std::size_t kRadix = std::size_t{1} << kBits;
  if (n == 0) return;
  std::uint64_t differ = 0;
  for (std::size_t i = 1; i < n; ++i) differ |= v[i].key ^ v[0].key;
  if (differ == 0) return;
  const int high = 63 - __builtin_clzll(differ);
  const int top = std::max(0, high - (kBits - 1));
  auto top_digit = [top](const Keyed& k) { return static_cast<std::size_t>(k.key >> top) & (kRadix - 1); };
  const std::size_t pieces = piece_count(n, 1 << 16);
  std::vector<std::uint32_t> counts(pieces * kRadix, 0);
  run_pieces(pieces, [&](std::size_t p) {
    std::uint32_t* c = &counts[p * kRadix];
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i) ++c[top_digit(v[i])];
  });
  // Where each piece's rows of each digit go, and where each group begins.
  std::vector<std::uint32_t> group(kRadix + 1);
  std::uint32_t at = 0;
  for (std::size_t b = 0; b < kRadix; ++b) {
    group[b] = at;
    for (std::size_t p = 0; p < pieces; ++p) {
      std::uint32_t& c = counts[p * kRadix + b];
      const std::uint32_t here = c;
      c = at;
      at += here;
    }
  }
  group[kRadix] = at;
  run_pieces(pieces, [&](std::size_t p) {
    std::uint32_t* place = &counts[p * kRadix];
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i)
      spare[place[top_digit(v[i])]++] = v[i];
  });
  // Each group on the bits below its digit, taken by whichever piece is free.
  std::atomic<std::size_t> taken{0};
  run_pieces(pieces, [&](std::size_t) {
    std::vector<std::uint32_t> count(kRadix);
    for (std::size_t g; (g = taken.fetch_add(1)) < kRadix;) {
      const std::size_t begin = group[g], len = group[g + 1] - begin;
      Keyed *from = spare + begin, *to = v + begin;
      for (int shift = 0; shift < top && len > 1; shift += kBits) {
        const std::uint64_t mask = (std::uint64_t{1} << std::min(kBits, top - shift)) - 1;
        if (((differ >> shift) & mask) == 0) continue;
        std::fill(count.begin(), count.end(), 0u);
        for (std::size_t i = 0; i < len; ++i) ++count[(from[i].key >> shift) & mask];
        std::uint32_t sum = 0;
        for (auto& c : count) {
          const std::uint32_t here = c;
          c = sum;
          sum += here;
        }
        for (std::size_t i = 0; i < len; ++i) to[count[(from[i].key >> shift) & mask]++] = from[i];
        std::swap(from, to);
      }
      if (from != v + begin) std::copy(from, from + len, v + begin);
    }
  });
}

}  // namespace

int stored_ymd(const char* p) {
  int v = 0;
  for (int i = 0; i < 8; ++i) {
    const unsigned d = static_cast<unsigned char>(p[i]) - '0';
    if (d > 9) return 0;
    v = v * 10 + static_cast<int>(d);
  }
  return valid_ymd(v / 10000, v / 100 % 100, v % 100) ? v : 0;
}

StatRows::Slot StatRows::slot(const table::Table& t, std::string_view name) {
  const int f = t.field(name);
  return {t.field_offset(f), static_cast<std::size_t>(t.fields()[static_cast<std::size_t>(f)].len)};
}

StatRows::StatRows(const table::Table& calls, const table::Table& qsos, std::string_view own_locator, int year,
                   CollectObserver* observer)
    : calls_{calls.record_bytes().data(), calls.record_length()}, qsos_{qsos.record_bytes().data(), qsos.record_length()} {
  c_wae_ = slot(calls, "WAE");
  c_call_ = slot(calls, "CALL");
  c_loc_ = slot(calls, "LOC");
  c_datum_ = slot(calls, "DATUM");
  c_mode_ = slot(calls, "MODE");
  c_prop_ = slot(calls, "PROP");
  c_qsl_ = slot(calls, "QSL");
  q_call_ = slot(qsos, "CALL");
  q_datum_ = slot(qsos, "DATUM");
  q_mode_ = slot(qsos, "MODE");
  q_prop_ = slot(qsos, "PROP");
  const std::uint32_t n = calls.reccount(), nq = qsos.reccount();

  // Each call record's country, by number in the order of first
  // appearance; the first one is the blank. Each piece numbers the codes
  // it meets, then the pieces' numbers, in order, become the log's.
  facts_.resize(n);
  countries_.assign(5, ' ');
  const std::size_t pieces = piece_count(n, kPieceOfRows);
  std::vector<std::vector<char>> met(pieces);
  run_pieces(pieces, [&](std::size_t p) {
    CallMap codes(5, 256);
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i) {
      char code[5];
      put_text(code, 5, calls_.at(static_cast<std::uint32_t>(i + 1)) + c_wae_.offset, c_wae_.len);
      const auto [id, fresh] = codes.emplace(code, static_cast<std::uint32_t>(met[p].size() / 5));
      if (fresh) met[p].insert(met[p].end(), code, code + 5);
      facts_[i].country = id;
    }
  });
  CallMap codes(5, 256);
  codes.emplace(countries_.data(), 0);
  std::vector<std::vector<std::uint32_t>> number(pieces);
  for (std::size_t p = 0; p < pieces; ++p)
    for (std::size_t c = 0; c < met[p].size(); c += 5) {
      const auto [id, fresh] = codes.emplace(met[p].data() + c, countries());
      if (fresh) countries_.insert(countries_.end(), met[p].data() + c, met[p].data() + c + 5);
      number[p].push_back(id);
    }
  run_pieces(pieces, [&](std::size_t p) {
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i)
      facts_[i].country = number[p][facts_[i].country];
  });

  // The first record of each call, for the QSOs; and the call order.
  const std::size_t width = c_call_.len;
  const bool same_calls = q_call_.len == width;
  if (same_calls && width <= 10) first_.resize(n);
  ShardedCalls by_call(width, n);
  auto call_key = [&](std::size_t i) { return calls_.at(static_cast<std::uint32_t>(i + 1)) + c_call_.offset; };
  {
    std::vector<std::uint64_t> hashes(n);
    for_each_piece(n, kPieceOfLookups, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) hashes[i] = by_call.hash(call_key(i));
    });
    run_pieces(by_call.shards(), [&](std::size_t s) {
      CallMap& map = by_call.map(s);
      for (std::size_t i = 0; i < n; ++i) {
        if (by_call.shard(hashes[i]) != s) continue;
        const std::uint32_t first = map.emplace(call_key(i), static_cast<std::uint32_t>(i + 1), hashes[i]).first;
        if (!first_.empty()) first_[i] = first;
      }
    });
  }
  // The call records of the year, a piece each side by side.
  std::vector<char> wanted(n, 0);
  {
    const std::size_t parts = piece_count(n, kPieceOfRows);
    std::vector<std::vector<std::uint32_t>> in_year(parts);
    run_pieces(parts, [&](std::size_t p) {
      for (std::size_t r = piece_start(n, parts, p) + 1, end = piece_start(n, parts, p + 1); r <= end; ++r)
        if (of_year(calls_.at(static_cast<std::uint32_t>(r)) + c_datum_.offset, year)) {
          in_year[p].push_back(static_cast<std::uint32_t>(r));
          wanted[r - 1] = 1;
        }
    });
    rows_.reserve(std::size_t{n} + nq);
    for (const auto& v : in_year)
      for (std::uint32_t r : v) rows_.push_back({r, 0});
  }
  call_rows_ = rows_.size();

  // The QSOs of the year, each with its call's record: the whole call
  // padded to the log's width, so that DL1AB never finds DL1ABC.
  std::vector<std::uint32_t> picked;
  {
    const std::size_t parts = piece_count(nq, kPieceOfRows);
    std::vector<std::vector<std::uint32_t>> in_year(parts);
    run_pieces(parts, [&](std::size_t p) {
      for (std::size_t q = piece_start(nq, parts, p) + 1, end = piece_start(nq, parts, p + 1); q <= end; ++q)
        if (of_year(qsos_.at(static_cast<std::uint32_t>(q)) + q_datum_.offset, year))
          in_year[p].push_back(static_cast<std::uint32_t>(q));
    });
    if (parts == 1) picked = std::move(in_year[0]);
    else
      for (const auto& v : in_year) picked.insert(picked.end(), v.begin(), v.end());
  }
  const bool as_stored = same_calls;
  std::vector<char> keys;
  if (!as_stored) {
    keys.resize(picked.size() * width);
    for (std::size_t i = 0; i < picked.size(); ++i)
      put_text(keys.data() + i * width, width, qsos_.at(picked[i]) + q_call_.offset, q_call_.len);
  }
  // Side by side: the lookups only read the map.
  rows_.resize(call_rows_ + picked.size());
  for_each_piece(picked.size(), kPieceOfLookups, [&](std::size_t begin, std::size_t end) {
    auto key = [&](std::size_t i) {
      return as_stored ? qsos_.at(picked[begin + i]) + q_call_.offset : keys.data() + (begin + i) * width;
    };
    pipelined(by_call, end - begin, key, [&](std::size_t i, const char* k, std::uint64_t h) {
      rows_[call_rows_ + begin + i] = {by_call.find(k, h).value_or(0), picked[begin + i]};
    });
  });
  for (std::size_t i = call_rows_; i < rows_.size(); ++i) {
    if (rows_[i].call)
      wanted[rows_[i].call - 1] = 1;
    else
      ++not_in_log_;
  }
  measure(own_locator, wanted);

  if (!observer) return;
  // What copying the call records in call order showed: each one farther
  // than usual, and the last one (the greatest call; of equal calls the
  // last record).
  auto before = [&](std::size_t a, std::size_t b) {
    const int c = std::memcmp(calls_.at(rows_[a].call) + c_call_.offset, calls_.at(rows_[b].call) + c_call_.offset, c_call_.len);
    return c != 0 ? c < 0 : a < b;
  };
  std::vector<std::size_t> told;
  std::size_t last = 0;
  for (std::size_t i = 0; i < call_rows_; ++i) {
    if (dist(rows_[i]) > kFarthestUsual) told.push_back(i);
    if (i == 0 || !before(i, last)) last = i;
  }
  std::sort(told.begin(), told.end(), before);
  if (call_rows_ > 0 && (told.empty() || told.back() != last)) told.push_back(last);
  for (std::size_t i : told) {
    const StatRecord r = record(rows_[i]);
    observer->copied(r, i == last ? call_rows_ : 0);
    if (r.dist > kFarthestUsual) observer->beyond_usual(r);
  }
  // The QSOs in stored order: each record the observer asks for, the one
  // before a QSO whose call is not in the log, and the last one.
  const std::uint32_t every = observer->line_every();
  auto shown = [&](std::size_t i) {
    if ((every && (i + 1) % every == 0) || i + 1 == rows_.size()) return true;
    return i + 1 < rows_.size() && rows_[i + 1].call == 0;
  };
  observer->qso_pass(!picked.empty());
  for (std::size_t i = call_rows_; i < rows_.size(); ++i) {
    if (rows_[i].call == 0) observer->not_found(record(rows_[i]));
    if (shown(i)) observer->copied(record(rows_[i]), i + 1);
  }
}

void StatRows::measure(std::string_view own_locator, const std::vector<char>& wanted) {
  const std::string own(own_locator);
  // Far fewer locators than calls: each wanted call's locator as a number
  // (0: none wanted), then each distinct one measured once, the numbers
  // split among the pieces by their hashes.
  std::vector<std::uint64_t> keys(wanted.size());
  for_each_piece(wanted.size(), kPieceOfDistances, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      CallFacts& f = facts_[i];
      put_text(f.loc, 6, calls_.at(static_cast<std::uint32_t>(i + 1)) + c_loc_.offset, c_loc_.len);
      f.square = static_cast<std::uint16_t>(grid_square(std::string_view(f.loc, 6)));
      f.dist = 0;
      std::uint64_t k = 0;
      if (wanted[i]) {
        std::memcpy(&k, f.loc, 6);
        k |= std::uint64_t{1} << 56;
      }
      keys[i] = k;
    }
  });
  auto hash = [](std::uint64_t k) { return k * 0x9E3779B97F4A7C15ull; };
  const std::size_t shards = piece_count(wanted.size(), kPieceOfDistances);
  run_pieces(shards, [&](std::size_t s) {
    struct Slot {
      std::uint64_t key = 0;
      std::int32_t dist = 0;
    };
    std::vector<Slot> table(1024);
    std::size_t used = 0;
    auto place = [&](std::uint64_t k) -> Slot& {
      const std::size_t mask = table.size() - 1;
      for (std::size_t at = (hash(k) >> 20) & mask;; at = (at + 1) & mask)
        if (table[at].key == k || table[at].key == 0) return table[at];
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::uint64_t k = keys[i];
      if (k == 0 || (hash(k) >> 58) % shards != s) continue;
      Slot& slot = place(k);
      if (slot.key == 0) {
        slot = {k, stat_distance(own, std::string_view(facts_[i].loc, 6))};
        if (++used * 2 > table.size()) {
          std::vector<Slot> old(table.size() * 2);
          old.swap(table);
          for (const Slot& o : old)
            if (o.key) place(o.key) = o;
          facts_[i].dist = place(k).dist;
          continue;
        }
      }
      facts_[i].dist = slot.dist;
    }
  });
}

void StatRows::prefetch(const StatRow& r) const {
  if (r.call) __builtin_prefetch(&facts_[r.call - 1]);
  const char* rec = r.qso ? qsos_.at(r.qso) : calls_.at(r.call);
  const std::size_t length = r.qso ? qsos_.length : calls_.length;
  __builtin_prefetch(rec);
  __builtin_prefetch(rec + length - 1);
}

int StatRows::ymd(const StatRow& r) const {
  return r.qso ? stored_ymd(qsos_.at(r.qso) + q_datum_.offset) : stored_ymd(calls_.at(r.call) + c_datum_.offset);
}

const char* StatRows::prop(const StatRow& r) const {
  return r.qso ? qsos_.at(r.qso) + q_prop_.offset : calls_.at(r.call) + c_prop_.offset;
}

const char* StatRows::mode(const StatRow& r) const {
  return r.qso ? qsos_.at(r.qso) + q_mode_.offset : calls_.at(r.call) + c_mode_.offset;
}

void StatRows::copy_call(const StatRow& r, char* out10) const {
  if (r.qso)
    put_text(out10, 10, qsos_.at(r.qso) + q_call_.offset, q_call_.len);
  else
    put_text(out10, 10, calls_.at(r.call) + c_call_.offset, c_call_.len);
}

void StatRows::fields(const StatRow& r, StatFields& out) const {
  std::memcpy(out.wae, wae(country(r)), 5);
  copy_call(r, out.call);
  if (r.call)
    std::memcpy(out.loc, facts_[r.call - 1].loc, 6);
  else
    std::memset(out.loc, ' ', 6);
  out.ymd = ymd(r);
  put_text(out.mode, 3, mode(r), mode_width(r));
  put_text(out.prop, 2, prop(r), prop_width(r));
  if (r.qso)
    out.qsl[0] = ' ';
  else
    put_text(out.qsl, 1, calls_.at(r.call) + c_qsl_.offset, c_qsl_.len);
  out.dist = dist(r);
}

StatRecord StatRows::record(const StatRow& r) const {
  StatFields f;
  fields(r, f);
  return record_of(f);
}

std::vector<std::uint32_t> StatRows::country_ranks() const {
  const std::uint32_t nc = countries();
  std::vector<std::uint32_t> by_code(nc), rank(nc);
  for (std::uint32_t i = 0; i < nc; ++i) by_code[i] = i;
  std::sort(by_code.begin(), by_code.end(),
            [this](std::uint32_t a, std::uint32_t b) { return std::memcmp(wae(a), wae(b), 5) < 0; });
  for (std::uint32_t i = 0; i < nc; ++i) rank[by_code[i]] = i;
  return rank;
}

std::uint64_t StatRows::date_and_country(const StatRow& r, const std::vector<std::uint32_t>& rank) const {
  // The empty date first, then the days, 31 to a month and 372 to a year.
  const int v = ymd(r);
  const std::uint64_t day =
      v == 0 ? 0 : 1 + std::uint64_t(v / 10000) * 372 + std::uint64_t(v / 100 % 100 - 1) * 31 + std::uint64_t(v % 100 - 1);
  return day * rank.size() + rank[country(r)];
}

std::vector<StatRow> StatRows::in_stat_dat_order() const {
  const std::size_t n = rows_.size();
  // Date and country as one number that orders as they do.
  const std::vector<std::uint32_t> rank = country_ranks();
  const std::unique_ptr<Keyed[]> keyed(new Keyed[n]), spare(new Keyed[n]);
  for_each_piece(n, kPieceOfRows, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (i + kAhead < end) prefetch(rows_[i + kAhead]);
      keyed[i] = {date_and_country(rows_[i], rank), rows_[i].call, rows_[i].qso};
    }
  });
  sort_keyed(keyed.get(), spare.get(), n);
  // Within one date and country, by call; equal calls keep their order.
  // The call's ten characters as two numbers that order as the text does.
  struct ByCall {
    std::uint64_t high;
    std::uint32_t low, at;  // characters 9 and 10; the place in the run
    StatRow row;
    bool operator<(const ByCall& o) const {
      return high != o.high ? high < o.high : low != o.low ? low < o.low : at < o.at;
    }
  };
  // Each piece sorts the runs that begin in it, and gives the rows.
  std::vector<StatRow> sorted(n);
  for_each_piece(n, kPieceOfRows, [&](std::size_t begin, std::size_t end) {
    auto run_start = [&](std::size_t i) {
      while (i > 0 && i < n && keyed[i].key == keyed[i - 1].key) ++i;
      return i;
    };
    std::vector<ByCall> run;
    for (std::size_t a = run_start(begin), last = run_start(end); a < last;) {
      std::size_t b = a + 1;
      while (b < n && keyed[b].key == keyed[a].key) ++b;
      if (b - a == 1) {
        sorted[a] = keyed[a].row();
        a = b;
        continue;
      }
      run.resize(b - a);
      for (std::size_t i = a; i < b; ++i) {
        if (i + kAhead < n) prefetch(keyed[i + kAhead].row());
        ByCall& c = run[i - a];
        unsigned char call[10];
        copy_call(keyed[i].row(), reinterpret_cast<char*>(call));
        c.high = 0;
        for (int j = 0; j < 8; ++j) c.high = c.high << 8 | call[j];
        c.low = static_cast<std::uint32_t>(call[8]) << 8 | call[9];
        c.at = static_cast<std::uint32_t>(i - a);
        c.row = keyed[i].row();
      }
      if (run.size() <= 16) {
        for (std::size_t i = 1; i < run.size(); ++i)
          for (std::size_t j = i; j > 0 && run[j] < run[j - 1]; --j) std::swap(run[j], run[j - 1]);
      } else {
        std::sort(run.begin(), run.end());
      }
      for (std::size_t i = a; i < b; ++i) sorted[i] = run[i - a].row;
      a = b;
    }
  });
  return sorted;
}

std::vector<StatRow> StatRows::contest_rows() const {
  if (first_.empty()) return contest_rows(in_stat_dat_order());
  // Of each call at kContestDistance or more, the row that comes first in
  // STAT.DAT: the least date and country, then the first copied (the call
  // is the same in all its rows).
  const std::vector<std::uint32_t> rank = country_ranks();
  constexpr std::size_t kNone = ~std::size_t{0};
  constexpr std::uint32_t kNear = ~std::uint32_t{0};
  // Each row's key and call, side by side; then the least key of each call.
  const std::size_t n = rows_.size();
  std::vector<std::uint64_t> keys(n);
  std::vector<std::uint32_t> ids(n);
  for_each_piece(n, kPieceOfRows, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (i + kAhead < end) prefetch(rows_[i + kAhead]);
      const StatRow& r = rows_[i];
      if (dist(r) < kContestDistance) {
        ids[i] = kNear;
        continue;
      }
      ids[i] = first_[r.call - 1] - 1;
      keys[i] = date_and_country(r, rank);
    }
  });
  std::vector<std::size_t> best(first_.size(), kNone);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t id = ids[i];
    if (id == kNear) continue;
    if (best[id] == kNone || keys[i] < keys[best[id]]) best[id] = i;
  }
  std::vector<StatRow> picked;
  std::vector<char> calls;
  char call[10];
  for (std::size_t id = 0; id < best.size(); ++id) {
    if (best[id] == kNone) continue;
    picked.push_back(rows_[best[id]]);
    copy_call(picked.back(), call);
    calls.insert(calls.end(), call, call + 10);
  }
  std::vector<StatRow> out;
  out.reserve(picked.size());
  for (std::uint32_t i : table::sort_keys(calls.data(), 10, picked.size())) out.push_back(picked[i]);
  return out;
}

std::vector<StatRow> StatRows::contest_rows(const std::vector<StatRow>& in_stat_dat_order) const {
  // The first row of each call: by the call's first record where that
  // names the call, else by the call itself.
  ContestPicker picker;
  std::vector<char> taken(first_.size(), 0);
  std::vector<StatRow> picked;
  std::vector<char> keys;
  char call[10];
  const std::size_t n = in_stat_dat_order.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) prefetch(in_stat_dat_order[k + kAhead]);
    const StatRow& r = in_stat_dat_order[k];
    if (dist(r) < kContestDistance) continue;
    if (!first_.empty()) {
      char& seen = taken[first_[r.call - 1] - 1];
      if (seen) continue;
      seen = 1;
      copy_call(r, call);
    } else {
      copy_call(r, call);
      if (!picker.take(std::string_view(call, 10), dist(r))) continue;
    }
    picked.push_back(r);
    keys.insert(keys.end(), call, call + 10);
  }
  std::vector<StatRow> out;
  out.reserve(picked.size());
  for (std::uint32_t i : table::sort_keys(keys.data(), 10, picked.size())) out.push_back(picked[i]);
  return out;
}

}  // namespace veldora::stats
