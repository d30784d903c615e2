#include "callbook/callbook_import.h"

#include <algorithm>
#include <cctype>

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
  if (o.locneu.size() > field_width("LOCNEU") || !geo::valid_locator_or_blank(fit(o.locneu, "LOCNEU")))
    return "locator " + quoted(o.locneu) + " is not a locator, a square or blank";
  if (!o.loc.empty() && !eu_locator(o.loc)) return "EU-locator " + quoted(o.loc) + " is not two letters, two digits, a letter";
  if (o.wae.size() > field_width("WAE")) return "WAE code " + quoted(o.wae) + " is longer than 3";
  if (!o.qrv2ms.empty() && o.qrv2ms != "Y") return "QRV2MS " + quoted(o.qrv2ms) + " is neither Y nor blank";
  if (!o.qrv6.empty() && o.qrv6 != "Y") return "QRV6 " + quoted(o.qrv6) + " is neither Y nor blank";
  return "";
}

namespace {

void keep(Offer& o, std::vector<Offer>& offers, std::vector<Rejection>& rejected) {
  std::string why = check_offer(o);
  if (why.empty()) offers.push_back(std::move(o));
  else rejected.push_back({o.line, std::move(why)});
}

std::string read_csv(std::string_view bytes, std::vector<Offer>& offers, std::vector<Rejection>& rejected) {
  formats::CsvRows rows(bytes);
  auto col = [&rows](std::initializer_list<std::string_view> names) -> std::optional<std::size_t> {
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
  int line = 0;
  while (rows.next(f, line)) {
    bool extra = false;
    for (std::size_t i = width; i < f.size(); ++i) extra = extra || !trim(f[i]).empty();
    if (extra) {
      rejected.push_back({line, std::to_string(f.size()) + " fields where the header names " + std::to_string(width)});
      continue;
    }
    auto get = [&f](std::optional<std::size_t> c) { return c && *c < f.size() ? f[*c] : std::string(); };
    Offer o{line, get(call), get(wae), get(loc), get(locneu), get(qrv2ms), get(qrv6)};
    keep(o, offers, rejected);
  }
  return "";
}

void read_adif(std::string_view bytes, std::vector<Offer>& offers, std::vector<Rejection>& rejected) {
  formats::adif::Reader reader(bytes);
  formats::adif::Record r;
  std::vector<formats::adif::Problem> problems;
  while (reader.next(r, problems)) {
    Offer o;
    o.line = r.line;
    if (const std::string* c = r.get("CALL")) o.call = *c;
    if (const std::string* g = r.get("GRIDSQUARE")) o.locneu = *g;
    keep(o, offers, rejected);
  }
  for (const auto& p : problems) rejected.push_back({p.line, p.what});
}

// The stations of a list; what the reader refused and the stations
// without a locator are refused by line.
void read_call3(std::string_view bytes, std::vector<Offer>& offers, std::vector<Rejection>& rejected) {
  formats::call3::List list = formats::call3::read_list(bytes);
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
  std::stable_sort(rejected.begin() + static_cast<std::ptrdiff_t>(first_rejection), rejected.end(),
                   [](const Rejection& a, const Rejection& b) { return a.line < b.line; });
}

}  // namespace

std::string read_offers(std::string_view bytes, Format format, std::vector<Offer>& offers,
                        std::vector<Rejection>& rejected) {
  switch (format) {
    case Format::csv: return read_csv(bytes, offers, rejected);
    case Format::adif: read_adif(bytes, offers, rejected); break;
    case Format::call3: read_call3(bytes, offers, rejected); break;
  }
  return "";
}

bool takes_place(std::string_view stored, std::string_view offered, bool locator, bool replace) {
  if (offered.empty() || stored == offered) return false;
  if (stored.empty()) return true;
  if (!locator) return replace;
  const bool extends = stored.size() == 4 && offered.size() == 6 && offered.substr(0, 4) == stored;
  const bool shortens = stored.size() == 6 && offered.size() == 4 && stored.substr(0, 4) == offered;
  return extends || (replace && !shortens);
}

namespace {

// The callbook's fields in the order of its definition, which is the order
// of the rows appended in bulk.
const std::vector<std::string>& field_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& f : schema::kCallbook.fields) n.push_back(f.name);
    return n;
  }();
  return names;
}

// What an offer says for a callbook field (CALL included).
const std::string& offered(const Offer& o, std::string_view field) {
  static const std::string none;
  if (field == "CALL") return o.call;
  if (field == "WAE") return o.wae;
  if (field == "LOC") return o.loc;
  if (field == "LOCNEU") return o.locneu;
  if (field == "QRV2MS") return o.qrv2ms;
  if (field == "QRV6") return o.qrv6;
  return none;
}

}  // namespace

void Merge::take(const Offer& o) {
  const auto& names = field_names();
  bool changed = false;
  if (auto it = new_calls_.find(o.call); it != new_calls_.end()) {
    auto& row = new_rows_[it->second];
    for (std::size_t i = 0; i < names.size(); ++i)
      if (takes_place(row[i], offered(o, names[i]), names[i] == "LOCNEU", replace_)) {
        row[i] = offered(o, names[i]);
        changed = true;
      }
  } else if (book_.seek(fit(o.call, "CALL"))) {
    // Every field that changes, in one write of the record.
    std::vector<table::FieldValue> changes;
    for (const auto& name : names)
      if (takes_place(trim(book_.view(name)), offered(o, name), name == "LOCNEU", replace_))
        changes.emplace_back(name, offered(o, name));
    changed = !changes.empty();
    if (changed) book_.replace_fields(changes);
  } else {
    new_calls_.emplace(o.call, new_rows_.size());
    std::vector<std::string> row;
    for (const auto& name : names) row.push_back(offered(o, name));
    new_rows_.push_back(std::move(row));
    ++counts_.added;
    return;
  }
  if (changed) ++counts_.completed;
  else ++counts_.unchanged;
}

void Merge::finish() {
  book_.append_texts(field_names(), new_rows_);
  new_rows_.clear();
  new_calls_.clear();
}

}  // namespace veldora::callbook
