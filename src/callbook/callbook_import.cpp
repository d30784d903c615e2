/*
 * Reads stations from a CSV, ADIF or CALL3 file and merges them into the callbook table. Each
 * reader fills an Offer per station and passes it to keep, which either packs it into fixed-width
 * bytes or records a rejection with its line. Merge then takes the packed offers one by one: calls
 * already in the book are changed in place, while new ones are gathered in memory and handed out
 * at the end by new_records as ready record images. Merge refers to the offers by index, so that
 * vector must stay alive and keep its order while merging.
 */
#include "callbook/callbook_import.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/text.h"
#include "callbook/callbook_record.h"
#include "formats/adif_reader.h"
#include "formats/call3.h"
#include "formats/csv_rows.h"
#include "geo/locator.h"
#include "schema/tables.h"
#include "table/field.h"

namespace veldora::callbook {

namespace {

// Around a value of another program's file every white space goes.
std::string_view trim(std::string_view s) { return veldora::trim(s, kWhiteSpace); }

std::string clean(std::string_view s) { return table::upper_ascii(trim(s)); }

bool letter(char c) { return c >= 'A' && c <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Expects upper case, which clean provides. At least one letter and one digit are needed, and a
// slash may stand only inside: "DL1ABC/P" passes, "/DL1ABC" and "ABC" do not.
bool call_sign(std::string_view c) {
  if (c.size() < 3 || c.size() > field_width("CALL") || c.front() == '/' || c.back() == '/') return false;
  bool has_letter = false, has_digit = false;
  for (char ch : c) {
    if (letter(ch)) has_letter = true;
    else if (digit(ch)) has_digit = true;
    else if (ch != '/') return false;
  }
  return has_letter && has_digit;
}

// The older locator of the callbook: two letters, two digits, one letter.
bool eu_locator(std::string_view s) {
  return s.size() == 5 && letter(s[0]) && letter(s[1]) && digit(s[2]) && digit(s[3]) && letter(s[4]);
}

std::string quoted(std::string_view v) { return "\"" + escaped(v) + "\""; }

}  // namespace

// The tests run from the surest sign to the weakest: the file's extension, then an ADIF header or
// a leading "<" near the start, then the CALL3 check. CSV is what remains, so unknown content ends
// up there and is judged by its header line.
Format guess_format(std::string_view file_name, std::string_view bytes) {
  const std::string name = table::upper_ascii(file_name);
  auto ends = [&](std::string_view ext) {
    return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
  };
  if (ends(".ADI") || ends(".ADIF")) return Format::adif;
  const std::string head = table::upper_ascii(bytes.substr(0, 65536));
  if (head.find("<EOH>") != std::string::npos || trim(head).substr(0, 1) == "<") return Format::adif;
  if (formats::call3::looks_like_call3(bytes)) return Format::call3;
  return Format::csv;
}

// Normalises the offer in place (white space off, upper case, long locators cut) and returns the
// first reason to refuse it, or an empty text when it is good. A refused offer has been changed
// too.
std::string check_offer(Offer& o) {
  o.call = clean(o.call);
  o.wae = clean(o.wae);
  o.loc = clean(o.loc);
  o.locneu = clean(o.locneu);
  o.qrv2ms = clean(o.qrv2ms);
  o.qrv6 = clean(o.qrv6);
  if (!call_sign(o.call)) return "call " + quoted(o.call) + " is not a call sign";
  // Grid locators of 8 or 10 characters name a point inside the 6-character one.
  if ((o.locneu.size() == 8 || o.locneu.size() == 10) && geo::valid_locator_form(o.locneu.substr(0, 6)))
    o.locneu.resize(6);
  // The width is tested first, so a locator longer than the field is refused as a whole and never
  // reaches fit.
  if (o.locneu.size() > field_width("LOCNEU") || !geo::valid_locator_or_blank(fit(o.locneu, "LOCNEU")))
    return "locator " + quoted(o.locneu) + " is not a locator, a square or blank";
  if (!o.loc.empty() && !eu_locator(o.loc)) return "EU-locator " + quoted(o.loc) + " is not two letters, two digits, a letter";
  if (o.wae.size() > field_width("WAE")) return "WAE code " + quoted(o.wae) + " is longer than 3";
  if (!o.qrv2ms.empty() && o.qrv2ms != "Y") return "QRV2MS " + quoted(o.qrv2ms) + " is neither Y nor blank";
  if (!o.qrv6.empty() && o.qrv6 != "Y") return "QRV6 " + quoted(o.qrv6) + " is neither Y nor blank";
  return "";
}

namespace {

void keep(Offer& o, std::vector<PackedOffer>& offers, std::vector<Rejection>& rejected) {
  std::string why = check_offer(o);
  // Packing cuts values to their slots without a word, so it happens only after the check.
  if (why.empty()) offers.push_back(pack(o));
  else rejected.push_back({o.line, std::move(why)});
}

// A returned text means the header is unusable and no row was read. Trouble in a single row goes
// to rejected, and reading goes on.
std::string read_csv(std::string_view bytes, std::vector<PackedOffer>& offers, std::vector<Rejection>& rejected) {
  formats::CsvRows rows(bytes);
  auto col = [&rows](std::initializer_list<std::string_view> names) -> std::optional<std::size_t> {
    // The order of the names is their rank: GRIDSQUARE is used only when there is no LOCNEU
    // column.
    for (auto n : names)
      if (auto c = rows.column(n)) return c;
    return std::nullopt;
  };
  const auto call = col({"CALL"}), wae = col({"WAE"}), loc = col({"LOC"});
  const auto locneu = col({"LOCNEU", "GRIDSQUARE", "LOCATOR"});
  const auto qrv2ms = col({"QRV2MS"}), qrv6 = col({"QRV6"});
  if (!call) return "the header line names no CALL column";
  if (!loc && !locneu) return "the header line names no locator column (LOCNEU, GRIDSQUARE, LOCATOR or LOC)";
  const std::size_t width = rows.header().size();
  std::vector<std::string> f;
  Offer o;
  int line = 0;
  // Only a guess at the number of rows; the vector still grows if there are more.
  offers.reserve(offers.size() + bytes.size() / 24);
  while (rows.next(f, line)) {
    bool extra = false;
    // Surplus fields are tolerated while they are blank, so a row that merely ends in extra
    // separators is kept.
    for (std::size_t i = width; i < f.size(); ++i) extra = extra || !trim(f[i]).empty();
    if (extra) {
      rejected.push_back({line, std::to_string(f.size()) + " fields where the header names " + std::to_string(width)});
      continue;
    }
    auto get = [&f](std::optional<std::size_t> c, std::string& to) {
      // Swapping avoids a copy. The clear matters because o is reused for every row: without it a
      // short row would inherit the value of the row before.
      if (c && *c < f.size()) to.swap(f[*c]);
      else to.clear();
    };
    o.line = line;
    get(call, o.call);
    get(wae, o.wae);
    get(loc, o.loc);
    get(locneu, o.locneu);
    get(qrv2ms, o.qrv2ms);
    get(qrv6, o.qrv6);
    keep(o, offers, rejected);
  }
  return "";
}

void read_adif(std::string_view bytes, std::vector<PackedOffer>& offers, std::vector<Rejection>& rejected) {
  formats::adif::Reader reader(bytes);
  formats::adif::Record r;
  std::vector<formats::adif::Problem> problems;
  while (reader.next(r, problems)) {
    Offer o;
    o.line = r.line;
    // Only these two fields are taken. The others stay empty, and takes_place lets an empty value
    // change nothing.
    if (const std::string* c = r.get("CALL")) o.call = *c;
    if (const std::string* g = r.get("GRIDSQUARE")) o.locneu = *g;
    keep(o, offers, rejected);
  }
  for (const auto& p : problems) rejected.push_back({p.line, p.what});
}

// The stations of a list; what the reader refused and the stations
// without a locator are refused by line.
void read_call3(std::string_view bytes, std::vector<PackedOffer>& offers, std::vector<Rejection>& rejected) {
  formats::call3::List list = formats::call3::read_list(bytes);
  // Marks where this list's rejections begin, so that the sort below leaves earlier entries where
  // they are.
  const std::size_t first_rejection = rejected.size();
  for (formats::call3::Problem& p : list.problems) rejected.push_back({p.line, std::move(p.what)});
  offers.reserve(offers.size() + list.stations.size());
  for (formats::call3::Station& st : list.stations) {
    if (st.locator.empty()) {
      rejected.push_back({st.line, "no locator"});
      continue;
    }
    Offer o;
    o.line = st.line;
    o.call = std::move(st.call);
    o.locneu = std::move(st.locator);
    keep(o, offers, rejected);
  }
  // Reader problems and refused stations were added in separate runs; sorting brings them into
  // line order, and a stable sort keeps the order of entries on the same line.
  std::stable_sort(rejected.begin() + static_cast<std::ptrdiff_t>(first_rejection), rejected.end(),
                   [](const Rejection& a, const Rejection& b) { return a.line < b.line; });
}

}  // namespace

// Appends to both vectors. Only CSV can fail as a whole; the other two formats report their
// trouble through rejected alone.
std::string read_offers(std::string_view bytes, Format format, std::vector<PackedOffer>& offers,
                        std::vector<Rejection>& rejected) {
  switch (format) {
    case Format::csv: return read_csv(bytes, offers, rejected);
    case Format::adif: read_adif(bytes, offers, rejected); break;
    case Format::call3: read_call3(bytes, offers, rejected); break;
  }
  return "";
}

// Decides whether an offered value goes into a field. A blank field is filled, and a filled one
// changes only with replace, except for locators: "JO62QM" refines a stored "JO62" even without
// replace, and "JO62" never shortens a stored "JO62QM" even with it. "JN58" over "JO62" needs
// replace.
bool takes_place(std::string_view stored, std::string_view offered, bool locator, bool replace) {
  if (offered.empty() || stored == offered) return false;
  if (stored.empty()) return true;
  if (!locator) return replace;
  const bool extends = stored.size() == 4 && offered.size() == 6 && offered.substr(0, 4) == stored;
  const bool shortens = stored.size() == 6 && offered.size() == 4 && stored.substr(0, 4) == offered;
  return extends || (replace && !shortens);
}

// The result points into this offer's bytes, so it is valid only while the offer stays where it is
// and is not set again.
std::string_view PackedOffer::value(std::size_t i) const {
  std::string_view v(bytes.data() + kAt[i], kWidth[i]);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

// Cuts a long value and pads a short one with blanks. The padding gives equal calls equal bytes,
// which call_hash and slot_of rely on.
void PackedOffer::set(std::size_t i, std::string_view v) {
  char* at = bytes.data() + kAt[i];
  const std::size_t n = std::min(v.size(), kWidth[i]);
  std::memcpy(at, v.data(), n);
  std::memset(at + n, ' ', kWidth[i] - n);
}

PackedOffer pack(const Offer& o) {
  PackedOffer p;
  // This order must match kAt and kWidth, the fields of schema::kCallbook and kLocneu, since all
  // of them are paired by index.
  const std::string* values[] = {&o.call, &o.wae, &o.loc, &o.locneu, &o.qrv2ms, &o.qrv6};
  for (std::size_t i = 0; i < PackedOffer::kFields; ++i) p.set(i, *values[i]);
  return p;
}

namespace {

constexpr std::size_t kLocneu = 3;

// The padded call of a packed offer, 10 bytes, mixed to 64 bits.
std::uint64_t call_hash(const char* call) {
  // b starts at zero because only two of its eight bytes are filled from the call; the rest would
  // otherwise make equal calls hash differently.
  std::uint64_t a, b = 0;
  std::memcpy(&a, call, 8);
  std::memcpy(&b, call + 8, 2);
  std::uint64_t h = a ^ (b << 48 | b >> 16) * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

}  // namespace

Merge::Merge(table::Table& book, bool replace, std::vector<PackedOffer>& offers)
    : book_(book), replace_(replace), offers_(offers) {
  for (std::size_t i = 0; i < PackedOffer::kFields; ++i) fields_[i] = book_.field(schema::kCallbook.fields[i].name);
  // A power of two, so that slot_of can wrap with a mask, and at least twice the offers, so that a
  // free slot always ends its search. 100 offers give 256 slots.
  std::size_t n = 16;
  while (n < offers.size() * 2) n *= 2;
  slots_.assign(n, 0);
}

// Finds the slot holding this call, or the free one where it belongs, by stepping on from the
// hashed place. A slot holds the offer's index plus 1, with 0 for free. Slots are not freed one by
// one, so the first free one proves the call is absent.
std::size_t Merge::slot_of(const char* call) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = call_hash(call) & mask;; s = (s + 1) & mask) {
    const std::uint32_t r = slots_[s];
    if (r == 0 || std::memcmp(offers_[r - 1].bytes.data(), call, PackedOffer::kWidth[0]) == 0) return s;
  }
}

// Merges offer i and adds to exactly one count. Calls new in this run are looked up first, because
// they are not in the book yet and a seek would miss them. If a new call comes with "JO62" and
// then with "JO62QM", the first counts as added, the second as completed, and one record with
// "JO62QM" results.
void Merge::take(std::size_t i) {
  const PackedOffer& o = offers_[i];
  bool changed = false;
  const std::size_t slot = slot_of(o.bytes.data());
  if (slots_[slot] != 0) {
    // The earlier offer doubles as the pending record, so later values are merged straight into
    // it.
    PackedOffer& row = offers_[slots_[slot] - 1];
    for (std::size_t f = 0; f < PackedOffer::kFields; ++f)
      if (takes_place(row.value(f), o.value(f), f == kLocneu, replace_)) {
        row.set(f, o.value(f));
        changed = true;
      }
  } else if (book_.reccount() > 0 && book_.seek(fit(o.call(), "CALL"))) {
    // Every field that changes, in one write of the record.
    std::vector<table::FieldValue> changes;
    for (std::size_t f = 0; f < PackedOffer::kFields; ++f)
      if (takes_place(trim(book_.raw(fields_[f])), o.value(f), f == kLocneu, replace_))
        changes.emplace_back(schema::kCallbook.fields[f].name, o.value(f));
    changed = !changes.empty();
    if (changed) book_.replace_fields(changes);
  } else {
    // A call found in the book gets no slot; a later offer for it seeks again and compares with
    // what the book then holds.
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
    new_.push_back(static_cast<std::uint32_t>(i));
    ++counts_.added;
    return;
  }
  if (changed) ++counts_.completed;
  else ++counts_.unchanged;
}

// Ends the merge: returns the new records back to back, in the order their calls first came, and
// sets n to their number. take must not be called afterwards, since its slots are gone.
std::string Merge::new_records(std::uint32_t& n) {
  // Swapping with an empty vector gives the memory back before the images are built; clear() would
  // keep it.
  std::vector<std::uint32_t>().swap(slots_);
  const std::size_t rl = book_.record_length();
  std::size_t at[PackedOffer::kFields], width[PackedOffer::kFields];
  for (std::size_t i = 0; i < PackedOffer::kFields; ++i) {
    at[i] = book_.field_offset(fields_[i]);
    width[i] = static_cast<std::size_t>(book_.fields()[static_cast<std::size_t>(fields_[i])].len);
  }
  std::string images(new_.size() * rl, ' ');
  const std::string& blank = book_.blank_record();
  for (std::size_t k = 0; k < new_.size(); ++k) {
    const std::uint32_t r = new_[k];
    const std::size_t base = k * rl;
    // Starting from the table's blank record gives every byte that no value covers its proper
    // empty content.
    std::memcpy(images.data() + base, blank.data(), rl);
    for (std::size_t i = 0; i < PackedOffer::kFields; ++i) {
      const std::string_view v = offers_[r].value(i);
      std::memcpy(images.data() + base + at[i], v.data(), std::min(width[i], v.size()));
    }
  }
  // Counted before new_ is emptied in the next step.
  n = static_cast<std::uint32_t>(new_.size());
  std::vector<std::uint32_t>().swap(new_);
  return images;
}

}  // namespace veldora::callbook
