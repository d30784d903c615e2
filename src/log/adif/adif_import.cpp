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
    const RecordQso q = qso_of_record(r, opt_);
    switch (q.outcome) {
      case RecordQso::Outcome::damaged:
        s_.damaged.push_back({r.offset, r.line, q.why});
        return;
      case RecordQso::Outcome::skipped:
        log_.skip(q.why);
        return;
      case RecordQso::Outcome::qso:
        log_.add(q.qso);
        return;
    }
  }

  void finish() { log_.finish(); }

 private:
  const ImportOptions& opt_;
  ImportSummary& s_;
  logbook::QsoImport log_;
};

}  // namespace

RecordQso qso_of_record(const formats::adif::Record& r, const ImportOptions& opt) {
  RecordQso out;
  auto refuse = [&out](RecordQso::Outcome o, std::string why) {
    out.outcome = o;
    out.why = std::move(why);
    return out;
  };
  using O = RecordQso::Outcome;
  const std::string call = upper_trimmed(r.get("CALL"));
  const std::string* date_text = r.get("QSO_DATE");
  if (call.empty()) return refuse(O::damaged, "no CALL");
  if (!date_text) return refuse(O::damaged, "no QSO_DATE");
  std::optional<Date> datum;
  if (trim(*date_text).size() == 8) datum = Date::parse_ymd(trim(*date_text));
  if (!datum || datum->empty()) return refuse(O::damaged, "QSO_DATE is not a date: " + shown(*date_text));

  if (std::string why = logbook::call_refusal(call); !why.empty()) return refuse(O::skipped, why);
  if (std::string why = logbook::date_refusal(*datum, opt.today); !why.empty()) return refuse(O::skipped, why);
  if (const std::string* band = r.get("BAND")) {
    if (formats::adif::band_named(*band) != opt.band) return refuse(O::skipped, "other band");
  } else if (const std::string* freq = r.get("FREQ")) {
    if (formats::adif::band_of_freq(*freq) != opt.band) return refuse(O::skipped, "other band");
  } else {
    return refuse(O::skipped, "no BAND or FREQ");
  }
  const std::string mode_text = upper_trimmed(r.get("MODE"));
  const std::string submode_text = upper_trimmed(r.get("SUBMODE"));
  const auto mode = log_mode_of(mode_text, submode_text, opt.mode_map);
  if (!mode) {
    if (mode_text.empty()) return refuse(O::skipped, "no MODE");
    return refuse(O::skipped, "mode " + shown(submode_text.empty() ? mode_text : mode_text + "/" + submode_text) +
                                  " (see --mode-map)");
  }
  std::string prop;
  if (const std::string* p = r.get("PROP_MODE"); p && !trim(*p).empty()) {
    const auto lp = log_prop_of(*p);
    if (!lp) return refuse(O::skipped, "propagation " + shown(upper_trimmed(p)) + " not in the log");
    prop = *lp;
  } else if (!opt.prop.empty()) {
    prop = opt.prop;
  } else {
    return refuse(O::skipped, "no PROP_MODE (see --prop)");
  }

  logbook::IncomingQso& q = out.qso;
  q.call = call;
  q.date = *datum;
  q.mode = *mode;
  q.prop = prop;
  q.wae = text_of(r.get("APP_VELDORA_WAE"));
  q.name = capitals(r.get("NAME"));
  q.locator = text_of(r.get("GRIDSQUARE"));
  q.dok = capitals(r.get("APP_VELDORA_DOK"));
  const std::string qsl = upper_trimmed(r.get("QSL_RCVD"));
  q.qsl = qsl == "Y" || qsl == "V";
  return out;
}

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
