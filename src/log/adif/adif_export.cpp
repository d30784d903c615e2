#include "log/adif/adif_export.h"

#include <unordered_map>
#include <vector>

#include "formats/adif_writer.h"
#include "geo/locator.h"
#include "geo/qrb.h"
#include "log/adif/adif_text.h"
#include "log/adif/adif_values.h"
#include "log/import/log_tables.h"
#include "log/call_buffers.h"
#include "schema/tables.h"
#include "table/file_system.h"

namespace veldora::adif {

namespace {

using formats::adif::end_record;
using formats::adif::field_text;
using formats::adif::put_field;

struct Qso {
  std::string call;  // as stored, 10 characters
  Date datum;
  std::string mode, prop;
};

std::string header(const ExportOptions& opt) {
  std::string h = "VELDORA " + opt.program_version + " ADIF export of the VHF log in " + opt.dir_shown + "\n";
  h += "The log holds no times, bands, frequencies or reports: BAND is the band given for the export (" + opt.band +
       ").\n";
  if (opt.time_on.empty())
    h += "No TIME_ON is written.\n";
  else
    h += "Every QSO carries the same TIME_ON " + opt.time_on + ", given for the export: it is not the time of the QSO.\n";
  h += "The QSL flag belongs to a call: QSL_RCVD goes with its first QSO only.\n";
  h += field_text("ADIF_VER", "3.1.0") + "\n";
  h += field_text("PROGRAMID", "VELDORA") + "\n";
  h += field_text("PROGRAMVERSION", opt.program_version) + "\n";
  h += field_text("CREATED_TIMESTAMP", opt.created) + "\n";
  h += "<EOH>\n";
  return h;
}

class Writer {
 public:
  Writer(const ExportOptions& opt, ExportResult& r) : opt_(opt), r_(r) {}

  // One QSO of the call record `record` (first: the call record's own QSO).
  void qso(const state::CallRecord& record, const Qso& q, bool first, bool has_record) {
    if (opt_.year && (q.datum.empty() || q.datum.year() != *opt_.year)) return;
    const std::string call = ascii_text(trim(q.call));
    if (q.datum.empty() || call.empty()) {
      ++r_.left_out["QSO"];
      return;
    }
    std::string& out = r_.text;
    put_field(out, "CALL", call);
    put_field(out, "QSO_DATE", q.datum.ymd());
    if (!opt_.time_on.empty()) put_field(out, "TIME_ON", opt_.time_on);
    if (const auto mode = adif_mode_of(q.mode)) {
      put_field(out, "MODE", mode->mode);
      if (!mode->submode.empty()) put_field(out, "SUBMODE", mode->submode);
    } else {
      ++r_.left_out["MODE"];
    }
    put_field(out, "BAND", opt_.band);
    if (auto p = prop_mode_of(q.prop); p && is_prop_mode(*p))
      put_field(out, "PROP_MODE", *p);
    else
      ++r_.left_out["PROP_MODE"];
    if (has_record) station(record, first);
    put_field(out, "MY_GRIDSQUARE", opt_.my_locator);
    put_field(out, "STATION_CALLSIGN", opt_.my_call);
    end_record(out);
    ++r_.qsos;
  }

 private:
  void station(const state::CallRecord& record, bool first) {
    std::string& out = r_.text;
    const std::string loc = geo::valid_log_locator(record.locator) ? record.locator : "";
    if (!loc.empty()) {
      put_field(out, "GRIDSQUARE", trim(loc));
    } else if (!trim(record.locator).empty()) {
      ++r_.left_out["GRIDSQUARE"];
    }
    put_field(out, "NAME", ascii_text(trim(record.name)));
    if (first) put_field(out, "QSL_RCVD", record.qsl == "Y" ? "Y" : "N");
    if (!loc.empty() && !opt_.my_locator.empty())
      put_field(out, "DISTANCE", std::to_string(geo::qrb(opt_.my_locator, loc)));
    put_field(out, "APP_VELDORA_WAE", ascii_text(trim(record.wae)));
    put_field(out, "APP_VELDORA_DOK", ascii_text(trim(record.dok)));
  }

  const ExportOptions& opt_;
  ExportResult& r_;
};

}  // namespace

ExportResult export_log(table::WorkAreas& db, const ExportOptions& opt) {
  state::CallRecord record;
  std::vector<Qso> further;
  std::unordered_map<std::string, std::vector<std::size_t>> by_call;
  // CALLS.DAT is opened first: beside a writer, a reader takes the log's
  // locks in the order the imports hold them (CALLS.DAT, then CALLS.QSO).
  db.select(1);
  table::Table& calls = logbook::open_log_table(db, table::in_dir(opt.dir, schema::kCalls.file), schema::kCalls);
  db.select(2);
  {
    table::Table& t = logbook::open_log_table(db, table::in_dir(opt.dir, schema::kQso.file), schema::kQso);
    further.reserve(t.reccount());
    for (db.go_top(); !db.eof(); db.skip()) {
      logbook::load_qso(t, record);
      by_call[record.call].push_back(further.size());
      further.push_back({record.call, record.date, record.mode, record.prop});
    }
  }
  db.close();

  ExportResult r;
  r.text = header(opt);
  Writer w(opt, r);
  std::vector<bool> written(further.size());
  db.select(1);
  {
    table::Table& t = calls;
    r.text.reserve(r.text.size() + (t.reccount() + further.size()) * 200);
    for (db.go_top(); !db.eof(); db.skip()) {
      logbook::load_call(t, record);
      w.qso(record, {record.call, record.date, record.mode, record.prop}, true, true);
      auto i = by_call.find(record.call);
      if (i == by_call.end()) continue;
      for (std::size_t k : i->second) {
        w.qso(record, further[k], false, true);
        written[k] = true;
      }
      by_call.erase(i);  // a call stored twice gets its further QSOs once
    }
  }
  db.close();
  for (std::size_t k = 0; k < further.size(); ++k)
    if (!written[k]) w.qso(record, further[k], false, false);
  return r;
}

}  // namespace veldora::adif
