/*
 * Reads statistics records straight from a table's bytes and reduces them to the contest list and
 * the country, square and month tables. The constructor looks up each field's place once; after
 * that a field is reached by arithmetic on record number, record length and offset. The views
 * handed out point into the table's own bytes, so they hold just as long as those bytes stay in
 * place. The counting functions give each piece of the records a partial result of its own and
 * combine these in piece order, so no two pieces write to the same counts and stored order still
 * decides which record is first or last.
 */
#include "stats/stat_file.h"

#include <algorithm>
#include <cstring>

#include "base/parallel.h"
#include "stats/call_map.h"
#include "stats/square_index.h"
#include "stats/stat_rows.h"
#include "table/field.h"
#include "table/key_sort.h"

namespace veldora::stats {

namespace {

// Writes exactly `width` bytes and no terminator: "DL" at width 5 becomes "DL" and three blanks.
// The padding matters because the text arrays of StatFields start out unset.
void put_text(char* out, std::size_t width, std::string_view v) {
  const std::size_t n = std::min(v.size(), width);
  std::memcpy(out, v.data(), n);
  std::memset(out + n, ' ', width - n);
}

}  // namespace

// The table must have the field: the number found is used at once as an index.
StatFileRecords::Slot StatFileRecords::slot(const table::Table& t, std::string_view name) {
  const int f = t.field(name);
  return {t.field_offset(f), static_cast<std::size_t>(t.fields()[static_cast<std::size_t>(f)].len)};
}

// Takes the byte pointer, record count and record length once. The table must outlive this object
// and keep its bytes where they are; records appended later are not seen.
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

// stored_ymd reads exactly eight characters, so a DATUM field of another width counts as empty and
// is not read. Records are numbered from 0 here.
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
  // At most nine digits are taken, which keeps v within an int; a longer number is left to
  // parse_number.
  std::size_t e = b;
  for (; e < s.size() && e < b + 9; ++e) {
    // A character below '0' wraps round to a huge unsigned value, so the one comparison with 9
    // rejects characters on both sides of the digits.
    const unsigned d = static_cast<unsigned char>(s[e]) - '0';
    if (d > 9) break;
    v = v * 10 + static_cast<int>(d);
  }
  // "  742" ends here with 742, and an all-blank field with 0. "74.5" stops at the point with e
  // short of the end and goes to parse_number as a whole.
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

std::vector<std::uint32_t> contest_record_numbers(const StatFileRecords& r) {
  // The far records' calls, ten characters each, in stored order; a stable
  // sort on them puts each call's first record first among its own.
  const std::size_t n = r.size();
  const std::size_t pieces = piece_count(n, std::size_t{1} << 16);
  std::vector<std::vector<char>> calls(pieces);
  std::vector<std::vector<std::uint32_t>> numbers(pieces);
  run_pieces(pieces, [&](std::size_t p) {
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i) {
      if (r.dist(i) < kContestDistance) continue;
      const std::string_view call = r.call(i);
      const std::size_t at = calls[p].size();
      // The resize lays down ten blanks first, so a shorter call is padded and a longer one cut,
      // and each key is exactly ten bytes.
      calls[p].resize(at + 10, ' ');
      std::memcpy(calls[p].data() + at, call.data(), std::min<std::size_t>(call.size(), 10));
      numbers[p].push_back(static_cast<std::uint32_t>(i + 1));
    }
  });
  std::vector<char> keys;
  std::vector<std::uint32_t> far;
  // Joining in piece order puts the keys back in stored order, which the stable sort needs to keep
  // a call's earliest record in front.
  for (std::size_t p = 0; p < pieces; ++p) {
    keys.insert(keys.end(), calls[p].begin(), calls[p].end());
    far.insert(far.end(), numbers[p].begin(), numbers[p].end());
    calls[p] = {};
    numbers[p] = {};
  }
  std::vector<std::uint32_t> out;
  const char* last = nullptr;
  for (std::uint32_t i : table::sort_keys(keys.data(), 10, far.size())) {
    const char* call = keys.data() + std::size_t{i} * 10;
    // Equal calls stand next to each other after the sort, so comparing with the last call taken
    // is enough. Far records 4 DL1AB, 9 DL0XX and 12 DL1AB sort as 9, 4, 12 and give 9, 4. `last`
    // points into `keys`, which must not grow during this loop.
    if (last && std::memcmp(last, call, 10) == 0) continue;
    last = call;
    out.push_back(far[i]);
  }
  return out;
}

namespace {

// Figures of the records made a piece each side by side (the pieces in
// order), then put together by `merge` in that order.
template <class Part, class Count, class Merge>
void counted_in_pieces(std::size_t n, Count count, Merge merge) {
  const std::size_t pieces = piece_count(n, 1 << 16);
  // Each piece counts into its own part, so `count` may run for several pieces at once and must
  // change nothing but the part it is given. `merge` is called for one part at a time, so it can
  // write to shared totals.
  std::vector<Part> parts(pieces);
  run_pieces(pieces, [&](std::size_t p) {
    for (std::size_t i = piece_start(n, pieces, p), end = piece_start(n, pieces, p + 1); i < end; ++i) count(parts[p], i);
  });
  for (Part& part : parts) merge(part);
}

}  // namespace

CountryCounts country_counts(const StatFileRecords& r, std::string* last_call) {
  const std::size_t n = r.size();
  // A file of other widths is counted record by record in WAE.STA's
  // order, which decides its countries' rows.
  if (n > 0 && r.wae(0).size() != 5) {
    // The key is the country followed by the call at their stored widths, so sorting it as bytes
    // orders by country, then call.
    const std::size_t ww = r.wae(0).size(), w = ww + r.call(0).size();
    std::vector<char> keys(n * w);
    for (std::size_t j = 0; j < n; ++j) {
      std::memcpy(keys.data() + j * w, r.wae(j).data(), ww);
      std::memcpy(keys.data() + j * w + ww, r.call(j).data(), r.call(j).size());
    }
    CountryCounter slow;
    const std::vector<std::uint32_t> order = table::sort_keys(keys.data(), w, n);
    for (std::uint32_t j : order) slow.add(r.wae(j), r.prop(j));
    // The order is not empty here, since this branch needs n > 0.
    if (last_call) *last_call = std::string(r.call(order.back()));
    return slow.take();
  }
  // The last record in the order of WAE.STA: the greatest country and
  // call, of equal ones the last. Each country's QSOs by its code; then
  // the countries in the order of their codes, as WAE.STA gives them (the
  // table's keys order as bytes).
  auto before = [&r](std::size_t a, std::size_t b) {
    const int c = r.wae(a).compare(r.wae(b));
    // The <= lets the later of two equal records win when the earlier is passed first, as both
    // callers do. That makes it fit for finding the last record but not for std::sort, which needs
    // a strict order.
    return c != 0 ? c < 0 : r.call(a) <= r.call(b);
  };
  struct Part {
    CallMap rows{5, 512};
    std::vector<std::string> codes;
    PropagationCounts counted;
    // All bits set means no record yet, as 0 is a valid record number.
    std::size_t last = ~std::size_t{0};
  };
  CallMap rows(5, 512);
  std::vector<std::string> codes;
  PropagationCounts counted;
  std::size_t last = ~std::size_t{0};
  counted_in_pieces<Part>(
      n,
      [&](Part& p, std::size_t i) {
        const std::string_view wae = r.wae(i);
        // Offers the next free row number; a code already known gives back its old row instead.
        // These rows are the piece's own and mean nothing in another piece.
        const auto [row, fresh] = p.rows.emplace(wae.data(), static_cast<std::uint32_t>(p.codes.size()));
        if (fresh) p.codes.emplace_back(wae);
        p.counted.add(row, propagation_of(r.prop(i)));
        if (last_call && (p.last == ~std::size_t{0} || before(p.last, i))) p.last = i;
      },
      [&](Part& p) {
        for (std::size_t c = 0; c < p.codes.size(); ++c) {
          // Translates the piece's row c into the common row. If a piece met OK first and the
          // totals already hold OK at row 3, its row 0 is added to row 3.
          const auto [row, fresh] = rows.emplace(p.codes[c].data(), static_cast<std::uint32_t>(codes.size()));
          if (fresh) codes.push_back(p.codes[c]);
          const PropagationCounts& q = p.counted;
          if (counted.rows() <= row)
            for (auto* col : {&counted.tr, &counted.au, &counted.es, &counted.ms, &counted.total}) col->resize(row + 1, 0);
          counted.tr[row] += q.tr[c];
          counted.au[row] += q.au[c];
          counted.es[row] += q.es[c];
          counted.ms[row] += q.ms[c];
          counted.total[row] += q.total[c];
        }
        // Pieces arrive in stored order, so of equal records in two pieces the later one is kept.
        if (p.last != ~std::size_t{0} && (last == ~std::size_t{0} || before(last, p.last))) last = p.last;
      });
  if (last_call) *last_call = last == ~std::size_t{0} ? std::string() : std::string(r.call(last));
  std::vector<std::uint32_t> order(codes.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts row numbers rather than the counts, so each code still finds its figures in `counted` by
  // its first row. Codes met as OK, DL give the order 1, 0.
  std::sort(order.begin(), order.end(), [&codes](std::uint32_t a, std::uint32_t b) { return codes[a] < codes[b]; });
  CountryCounter counter;
  for (std::uint32_t i : order) counter.add_counted(codes[i], counted, i);
  return counter.take();
}

// Finds the last locator without sorting: it is the greatest one among the records that add()
// accepted.
SquareCounts square_counts(const StatFileRecords& r, std::string* last_loc) {
  struct Part {
    SquareCounts c;
    // A view into the table's bytes, so no text is copied per record; an empty view means none was
    // counted yet.
    std::string_view best;
  };
  SquareCounts c;
  std::string_view best;
  counted_in_pieces<Part>(
      r.size(),
      [&r](Part& p, std::size_t i) {
        const std::string_view loc = r.loc(i);
        if (p.c.add(loc, r.prop(i)) && (p.best.empty() || loc >= p.best)) p.best = loc;
      },
      [&](Part& p) {
        c.qsos.merge(p.c.qsos);
        if (!p.best.empty() && (best.empty() || p.best >= best)) best = p.best;
      });
  if (last_loc) *last_loc = std::string(best);
  return c;
}

MonthCounts month_counts(const StatFileRecords& r, double minimum) {
  MonthCounts c;
  counted_in_pieces<MonthCounts>(
      r.size(),
      [&r, minimum](MonthCounts& m, std::size_t i) {
        // Cuts the month out of yyyymmdd: 20240517 / 100 is 202405, and % 100 leaves 5. An empty
        // date gives month 0.
        m.add_month(r.ymd(i) / 100 % 100, r.mode(i), propagation_of(r.prop(i)), r.dist(i), minimum);
      },
      [&c](MonthCounts& m) { c.merge(m); });
  return c;
}

}  // namespace veldora::stats
