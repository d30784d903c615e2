#include "log/adif/adif_import.h"

#include <unordered_map>
#include <unordered_set>

#include "formats/adif_bands.h"
#include "geo/locator.h"
#include "log/adif/adif_text.h"
#include "log/adif/log_tables.h"
#include "log/call_buffers.h"
#include "log/prefix/prefix_lookup.h"
#include "schema/tables.h"
#include "schema/value_rules.h"
#include "table/field.h"
#include "table/file_system.h"

namespace veldora::adif {

long ImportSummary::skipped_total() const {
  long n = 0;
  for (const auto& [reason, count] : skipped) n += count;
  return n;
}

namespace {


// What identifies a QSO: call, date, mode and propagation as stored.
std::string qso_key(std::string_view call10, Date datum, std::string_view mode3, std::string_view prop2) {
  const long day = datum.serial();
  std::string k;
  k.reserve(call10.size() + mode3.size() + prop2.size() + sizeof day);
  k += call10;
  k += mode3;
  k += prop2;
  k.append(reinterpret_cast<const char*>(&day), sizeof day);
  return k;
}

bool usable_call(std::string_view call) {
  if (call.size() < 3 || call.size() > 10) return false;
  for (char c : call)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return false;
  return true;
}

// A value from the file as a message may show it: printable ASCII, cut short.
std::string shown(std::string_view v) {
  std::string out;
  for (char c : v.substr(0, 16)) out += c >= ' ' && c < 127 ? c : '?';
  return v.size() > 16 ? out + "..." : out;
}

std::string upper_trimmed(const std::string* v) { return v ? table::upper_ascii(trim(*v)) : std::string(); }

std::string capitals(const std::string* v) { return v ? std::string(trim(log_capitals(*v))) : std::string(); }

// A WAE code as the log holds it: the first two positions in capitals, the
// others as they stand; "" when there is none.
std::string wae_of(const std::string* v) {
  if (!v) return {};
  std::string code(trim(*v).substr(0, 4));
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto b = static_cast<unsigned char>(code[i]);
    if (b < 0x20 || b >= 0x7F) code[i] = '?';
    if (i < 2) code[i] = table::upper_ascii(code[i]);
  }
  return code;
}

// GRIDSQUARE as the log's LOC: 6 characters of a longer locator, a bare
// square, or "".
std::string locator_of(std::string_view grid) {
  const std::string up = table::upper_ascii(trim(grid));
  if (up.size() >= 6 && geo::valid_locator_form(up.substr(0, 6))) return up.substr(0, 6);
  if (geo::valid_square_form(up)) return up + "  ";
  return {};
}

// The prefix table's rows in any order (the lookup sorts them itself), so
// that a missing WAEPRF.IDX does not matter here.
prefix::PrefixLookup load_prefixes(table::WorkAreas& db, const std::string& dir) {
  std::vector<prefix::PrefixRow> rows;
  db.select(2);
  const table::Table& t = open_log_table(db, table::in_dir(dir, schema::kPrefix.file), schema::kPrefix);
  for (db.go_top(); !db.eof(); db.skip())
    rows.push_back({std::string(trim(t.view("PREFIX"))), std::string(trim(t.view("DXCC")))});
  db.close();
  return prefix::PrefixLookup(std::move(rows));
}

class Importer {
 public:
  Importer(table::WorkAreas& db, const ImportOptions& opt, ImportSummary& s) : db_(db), opt_(opt), s_(s) {}

  void open() {
    const std::string calls = table::in_dir(opt_.dir, schema::kCalls.file);
    std::vector<table::IndexFile> indexes;
    if (!opt_.dry_run) {
      db_.select(1);
      std::vector<table::IndexFile> missing;  // built together, in one pass over the log
      for (const table::IndexFile& ix : schema::kCalls.indexes) {
        const std::string file = table::in_dir(opt_.dir, ix.file);
        if (!db_.exists(file)) missing.emplace_back(file, ix.key);
        indexes.emplace_back(file, ix.key);
      }
      if (!missing.empty()) {
        open_log_table(db_, calls, schema::kCalls);
        db_.build_indexes(missing);
      }
    }
    prefixes_ = std::make_unique<prefix::PrefixLookup>(load_prefixes(db_, opt_.dir));
    db_.select(2);
    qsos_ = &open_log_table(db_, table::in_dir(opt_.dir, schema::kQso.file), schema::kQso);
    for (db_.go_top(); !db_.eof(); db_.skip()) {
      logbook::load_qso(*qsos_, record_);
      ++in_log_[qso_key(record_.call, record_.date, record_.mode, record_.prop)];
    }
    db_.select(1);
    calls_ = &open_log_table(db_, calls, schema::kCalls, indexes);
    for (calls_->go_top(); !calls_->eof(); calls_->skip()) {
      if (calls_->deleted()) continue;
      logbook::load_call(*calls_, record_);
      worked_.insert(record_.call);
      ++in_log_[qso_key(record_.call, record_.date, record_.mode, record_.prop)];
    }
  }

  void record(const formats::adif::Record& r) {
    ++s_.records;
    const std::string call = upper_trimmed(r.get("CALL"));
    const std::string* date_text = r.get("QSO_DATE");
    if (call.empty()) return damaged(r, "no CALL");
    if (!date_text) return damaged(r, "no QSO_DATE");
    std::optional<Date> datum;
    if (trim(*date_text).size() == 8) datum = Date::parse_ymd(trim(*date_text));
    if (!datum || datum->empty()) return damaged(r, "QSO_DATE is not a date: " + shown(*date_text));

    if (!usable_call(call)) return skip("call the log cannot hold (3 to 10 letters, digits or /)");
    if (datum->year() < schema::kFirstLogYear || *datum > opt_.today) return skip("date outside 1961 to today");
    if (const std::string* band = r.get("BAND")) {
      if (formats::adif::band_named(*band) != opt_.band) return skip("other band");
    } else if (const std::string* freq = r.get("FREQ")) {
      if (formats::adif::band_of_freq(*freq) != opt_.band) return skip("other band");
    } else {
      return skip("no BAND or FREQ");
    }
    const std::string mode_text = upper_trimmed(r.get("MODE"));
    const std::string submode_text = upper_trimmed(r.get("SUBMODE"));
    const auto mode = log_mode_of(mode_text, submode_text, opt_.mode_map);
    if (!mode) {
      if (mode_text.empty()) return skip("no MODE");
      return skip("mode " + shown(submode_text.empty() ? mode_text : mode_text + "/" + submode_text) +
                  " (see --mode-map)");
    }
    std::string prop;
    if (const std::string* p = r.get("PROP_MODE"); p && !trim(*p).empty()) {
      const auto lp = log_prop_of(*p);
      if (!lp) return skip("propagation " + shown(upper_trimmed(p)) + " not in the log");
      prop = *lp;
    } else if (!opt_.prop.empty()) {
      prop = opt_.prop;
    } else {
      return skip("no PROP_MODE (see --prop)");
    }

    record_.call = pad_or_cut(call, 10);
    record_.date = *datum;
    record_.mode = pad_or_cut(*mode, 3);
    record_.prop = pad_or_cut(prop, 2);
    // The log holds no times, so two QSOs of one call, day, mode and
    // propagation are both real: each one the log held before the import
    // stands for one record of the file, and the rest go in.
    if (auto i = in_log_.find(qso_key(record_.call, record_.date, record_.mode, record_.prop)); i != in_log_.end() && i->second > 0) {
      --i->second;
      ++s_.duplicates;
      return;
    }
    if (worked_.count(record_.call)) {
      if (!opt_.dry_run) logbook::append_qso(*qsos_, record_);
      ++s_.qsos_added;
      return;
    }
    new_call(r, call);
    worked_.insert(record_.call);
    if (!opt_.dry_run) logbook::append_call(*calls_, record_);
    ++s_.calls_added;
  }

 private:
  void new_call(const formats::adif::Record& r, const std::string& call) {
    const std::string wae = wae_of(r.get("APP_VELDORA_WAE"));
    record_.wae = pad_or_cut(wae.empty() ? prefixes_->country(call) : wae, 4);
    record_.name = pad_or_cut(capitals(r.get("NAME")), 14);
    const std::string* grid = r.get("GRIDSQUARE");
    const std::string loc = grid ? locator_of(*grid) : "";
    if (loc.empty() && grid && !trim(*grid).empty()) ++s_.locators_left_blank;
    record_.locator = pad_or_cut(loc, 6);
    record_.dok = pad_or_cut(capitals(r.get("APP_VELDORA_DOK")), 6);
    const std::string qsl = upper_trimmed(r.get("QSL_RCVD"));
    record_.qsl = qsl == "Y" || qsl == "V" ? "Y" : "N";
  }

  void damaged(const formats::adif::Record& r, std::string what) { s_.damaged.push_back({r.offset, r.line, std::move(what)}); }
  void skip(const std::string& reason) { ++s_.skipped[reason]; }

  table::WorkAreas& db_;
  const ImportOptions& opt_;
  ImportSummary& s_;
  state::CallRecord record_;
  table::Table* calls_ = nullptr;
  table::Table* qsos_ = nullptr;
  std::unique_ptr<prefix::PrefixLookup> prefixes_;
  std::unordered_set<std::string> worked_;
  std::unordered_map<std::string, int> in_log_;  // QSO key -> QSOs of the log not yet matched
};

}  // namespace

void import_adif(table::WorkAreas& db, std::string_view bytes, const ImportOptions& opt, ImportSummary& s) {
  Importer imp(db, opt, s);
  imp.open();
  formats::adif::Reader reader(bytes);
  formats::adif::Record rec;
  std::vector<formats::adif::Problem> problems;
  std::size_t next_report = 0;
  while (reader.next(rec, problems)) {
    s.unreadable += static_cast<long>(problems.size());
    for (formats::adif::Problem& p : problems) s.damaged.push_back(std::move(p));
    problems.clear();
    imp.record(rec);
    if (opt.progress && rec.offset >= next_report) {
      opt.progress(rec.offset, bytes.size());
      next_report = rec.offset + bytes.size() / 100 + 1;
    }
  }
  s.unreadable += static_cast<long>(problems.size());
  for (formats::adif::Problem& p : problems) s.damaged.push_back(std::move(p));
  if (opt.progress) opt.progress(bytes.size(), bytes.size());
  db.close_all();
}

}  // namespace veldora::adif
