#include "stats/stat_file.h"

#include <algorithm>
#include <cstring>

#include "stats/call_map.h"
#include "stats/square_index.h"
#include "stats/stat_rows.h"
#include "table/field.h"
#include "table/key_sort.h"

namespace veldora::stats {

namespace {

void put_text(char* out, std::size_t width, std::string_view v) {
  const std::size_t n = std::min(v.size(), width);
  std::memcpy(out, v.data(), n);
  std::memset(out + n, ' ', width - n);
}

}  // namespace

StatFileRecords::Slot StatFileRecords::slot(const table::Table& t, std::string_view name) {
  const int f = t.field(name);
  return {t.field_offset(f), static_cast<std::size_t>(t.fields()[static_cast<std::size_t>(f)].len)};
}

StatFileRecords::StatFileRecords(const table::Table& t)
    : bytes_(t.record_bytes().data()), n_(t.reccount()), length_(t.record_length()) {
  wae_ = slot(t, "WAE");
  call_ = slot(t, "CALL");
  loc_ = slot(t, "LOC");
  datum_ = slot(t, "DATUM");
  mode_ = slot(t, "MODE");
  prop_ = slot(t, "PROP");
  dist_ = slot(t, "DIST");
  qsl_ = slot(t, "QSL");
}

int StatFileRecords::ymd(std::size_t i) const {
  if (datum_.len != 8) return 0;
  return stored_ymd(bytes_ + i * length_ + datum_.offset);
}

int StatFileRecords::dist(std::size_t i) const {
  const std::string_view s = text(i, dist_);
  // Blanks, then digits to the end: the whole number at once; anything
  // else as the table reads numbers.
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  int v = 0;
  std::size_t e = b;
  for (; e < s.size() && e < b + 9; ++e) {
    const unsigned d = static_cast<unsigned char>(s[e]) - '0';
    if (d > 9) break;
    v = v * 10 + static_cast<int>(d);
  }
  if (e == s.size()) return v;
  return static_cast<int>(table::parse_number(s));
}

void StatFileRecords::fields(std::size_t i, StatFields& f) const {
  put_text(f.wae, 5, wae(i));
  put_text(f.call, 10, call(i));
  put_text(f.loc, 6, loc(i));
  put_text(f.mode, 3, mode(i));
  put_text(f.prop, 2, prop(i));
  put_text(f.qsl, 1, text(i, qsl_));
  f.ymd = ymd(i);
  f.dist = dist(i);
}

CountryCounts country_counts(const StatFileRecords& r, std::string* last_call) {
  const std::size_t n = r.size();
  // The last record in the order of WAE.STA: the greatest country and call.
  if (last_call) {
    std::size_t best = 0;
    auto before = [&r](std::size_t a, std::size_t b) {
      const int c = r.wae(a).compare(r.wae(b));
      return c != 0 ? c < 0 : r.call(a) <= r.call(b);
    };
    for (std::size_t i = 1; i < n; ++i)
      if (before(best, i)) best = i;
    *last_call = n > 0 ? std::string(r.call(best)) : std::string();
  }
  // Each country's QSOs by its code, then the countries in the order of
  // their codes, as WAE.STA gives them (the table's keys order as bytes).
  std::vector<std::string> codes;
  PropagationCounts counted;
  CallMap rows(5, 512);
  CountryCounter counter;
  char code[5];
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view wae = r.wae(i);
    if (wae.size() != 5) {
      // A file of other widths is counted record by record in WAE.STA's
      // order, which decides its countries' rows.
      std::vector<char> keys;
      const std::size_t w = wae.size() + r.call(0).size();
      keys.resize(n * w);
      for (std::size_t j = 0; j < n; ++j) {
        std::memcpy(keys.data() + j * w, r.wae(j).data(), wae.size());
        std::memcpy(keys.data() + j * w + wae.size(), r.call(j).data(), r.call(j).size());
      }
      CountryCounter slow;
      for (std::uint32_t j : table::sort_keys(keys.data(), w, n)) slow.add(r.wae(j), r.prop(j));
      return slow.take();
    }
    std::memcpy(code, wae.data(), 5);
    const auto [row, fresh] = rows.emplace(code, static_cast<std::uint32_t>(codes.size()));
    if (fresh) codes.emplace_back(code, 5);
    counted.add(row, propagation_of(r.prop(i)));
  }
  std::vector<std::uint32_t> order(codes.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&codes](std::uint32_t a, std::uint32_t b) { return codes[a] < codes[b]; });
  for (std::uint32_t i : order) counter.add_counted(codes[i], counted, i);
  return counter.take();
}

SquareCounts square_counts(const StatFileRecords& r, std::string* last_loc) {
  SquareCounts c;
  std::string_view best;
  for (std::size_t i = 0, n = r.size(); i < n; ++i) {
    const std::string_view loc = r.loc(i);
    if (c.add(loc, r.prop(i)) && (best.empty() || loc >= best)) best = loc;
  }
  if (last_loc) *last_loc = std::string(best);
  return c;
}

MonthCounts month_counts(const StatFileRecords& r, double minimum) {
  MonthCounts c;
  for (std::size_t i = 0, n = r.size(); i < n; ++i)
    c.add_month(r.ymd(i) / 100 % 100, r.mode(i), propagation_of(r.prop(i)), r.dist(i), minimum);
  return c;
}

}  // namespace veldora::stats
