#include "log/adif/adif_import.h"

#include "formats/adif_bands.h"
#include "log/adif/adif_text.h"
#include "table/field.h"

namespace veldora::adif {

namespace {

// A value from the file as a message may show it: printable ASCII, cut short.
std::string shown(std::string_view v) {
  std::string out;
  for (char c : v.substr(0, 16)) out += c >= ' ' && c < 127 ? c : '?';
  return v.size() > 16 ? out + "..." : out;
}

std::string upper_trimmed(const std::string* v) { return v ? table::upper_ascii(trim(*v)) : std::string(); }

std::string capitals(const std::string* v) { return v ? std::string(trim(log_capitals(*v))) : std::string(); }

std::string text_of(const std::string* v) { return v ? *v : std::string(); }

class Importer {
 public:
  Importer(table::WorkAreas& db, const ImportOptions& opt, ImportSummary& s)
      : opt_(opt), s_(s), log_(db, {opt.dir, opt.dry_run, opt.today}, s) {}

  void record(const formats::adif::Record& r) {
    ++s_.records;
    const std::string call = upper_trimmed(r.get("CALL"));
    const std::string* date_text = r.get("QSO_DATE");
    if (call.empty()) return damaged(r, "no CALL");
    if (!date_text) return damaged(r, "no QSO_DATE");
    std::optional<Date> datum;
    if (trim(*date_text).size() == 8) datum = Date::parse_ymd(trim(*date_text));
    if (!datum || datum->empty()) return damaged(r, "QSO_DATE is not a date: " + shown(*date_text));

    if (std::string why = logbook::call_refusal(call); !why.empty()) return log_.skip(why);
    if (std::string why = logbook::date_refusal(*datum, opt_.today); !why.empty()) return log_.skip(why);
    if (const std::string* band = r.get("BAND")) {
      if (formats::adif::band_named(*band) != opt_.band) return log_.skip("other band");
    } else if (const std::string* freq = r.get("FREQ")) {
      if (formats::adif::band_of_freq(*freq) != opt_.band) return log_.skip("other band");
    } else {
      return log_.skip("no BAND or FREQ");
    }
    const std::string mode_text = upper_trimmed(r.get("MODE"));
    const std::string submode_text = upper_trimmed(r.get("SUBMODE"));
    const auto mode = log_mode_of(mode_text, submode_text, opt_.mode_map);
    if (!mode) {
      if (mode_text.empty()) return log_.skip("no MODE");
      return log_.skip("mode " + shown(submode_text.empty() ? mode_text : mode_text + "/" + submode_text) +
                       " (see --mode-map)");
    }
    std::string prop;
    if (const std::string* p = r.get("PROP_MODE"); p && !trim(*p).empty()) {
      const auto lp = log_prop_of(*p);
      if (!lp) return log_.skip("propagation " + shown(upper_trimmed(p)) + " not in the log");
      prop = *lp;
    } else if (!opt_.prop.empty()) {
      prop = opt_.prop;
    } else {
      return log_.skip("no PROP_MODE (see --prop)");
    }

    qso_.call = call;
    qso_.date = *datum;
    qso_.mode = *mode;
    qso_.prop = prop;
    qso_.wae = text_of(r.get("APP_VELDORA_WAE"));
    qso_.name = capitals(r.get("NAME"));
    qso_.locator = text_of(r.get("GRIDSQUARE"));
    qso_.dok = capitals(r.get("APP_VELDORA_DOK"));
    const std::string qsl = upper_trimmed(r.get("QSL_RCVD"));
    qso_.qsl = qsl == "Y" || qsl == "V";
    log_.add(qso_);
  }

  void finish() { log_.finish(); }

 private:
  void damaged(const formats::adif::Record& r, std::string what) { s_.damaged.push_back({r.offset, r.line, std::move(what)}); }

  const ImportOptions& opt_;
  ImportSummary& s_;
  logbook::QsoImport log_;
  logbook::IncomingQso qso_;
};

}  // namespace

void import_adif(table::WorkAreas& db, std::string_view bytes, const ImportOptions& opt, ImportSummary& s) {
  Importer imp(db, opt, s);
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
  imp.finish();
  db.close_all();
}

}  // namespace veldora::adif
