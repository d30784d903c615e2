#include "log/adif/adif_export.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <thread>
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
#include "table/key_sort.h"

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

namespace {

// The calls of a table one after the other, each in its stored width.
struct Calls {
  std::size_t width = 0;
  std::string bytes;
  void add(const std::string& call) {
    if (bytes.empty()) width = call.size();
    bytes += call;
  }
  std::size_t size() const { return width ? bytes.size() / width : 0; }
};

// For each call record, the further QSOs of its call in the order of the
// QSO table, found by sorting both tables' calls and merging them: a call
// stored twice gets them with its first record only.
struct FurtherOfCalls {
  std::vector<std::uint32_t> qsos;            // QSO positions, grouped by call
  std::vector<std::uint32_t> begin, end;      // each call record's range in qsos
};

FurtherOfCalls match_calls(const Calls& calls, const Calls& further) {
  FurtherOfCalls m;
  m.begin.assign(calls.size(), 0);
  m.end.assign(calls.size(), 0);
  // Calls of other widths are never equal (as stored, padding and all).
  if (calls.size() == 0 || further.size() == 0 || calls.width != further.width) return m;
  const std::size_t w = calls.width;
  m.qsos = table::sort_keys(further.bytes.data(), w, further.size());
  const std::vector<std::uint32_t> by_call = table::sort_keys(calls.bytes.data(), w, calls.size());
  auto call_at = [&](std::uint32_t i) { return calls.bytes.data() + std::size_t{i} * w; };
  auto qso_at = [&](std::uint32_t k) { return further.bytes.data() + std::size_t{k} * w; };
  std::size_t j = 0;
  for (std::size_t c = 0; c < by_call.size(); ++c) {
    // Equal calls keep record order: the first of a run takes the QSOs.
    if (c > 0 && std::memcmp(call_at(by_call[c]), call_at(by_call[c - 1]), w) == 0) continue;
    const char* call = call_at(by_call[c]);
    while (j < m.qsos.size() && std::memcmp(qso_at(m.qsos[j]), call, w) < 0) ++j;
    const std::size_t from = j;
    while (j < m.qsos.size() && std::memcmp(qso_at(m.qsos[j]), call, w) == 0) ++j;
    m.begin[by_call[c]] = static_cast<std::uint32_t>(from);
    m.end[by_call[c]] = static_cast<std::uint32_t>(j);
  }
  return m;
}

}  // namespace

ExportResult export_log(table::WorkAreas& db, const ExportOptions& opt) { return export_log(db, opt, nullptr); }

ExportResult export_log(table::WorkAreas& db, const ExportOptions& opt, const TextSink& put) {
  state::CallRecord record;
  std::vector<Qso> further;
  Calls further_calls, calls_of_records;
  // CALLS.DAT is opened first: beside a writer, a reader takes the log's
  // locks in the order the imports hold them (CALLS.DAT, then CALLS.QSO).
  db.select(1);
  table::Table& calls = logbook::open_log_table(db, table::in_dir(opt.dir, schema::kCalls.file), schema::kCalls);
  db.select(2);
  {
    table::Table& t = logbook::open_log_table(db, table::in_dir(opt.dir, schema::kQso.file), schema::kQso);
    further.reserve(t.reccount());
    further_calls.bytes.reserve(std::size_t{t.reccount()} * 10);
    for (db.go_top(); !db.eof(); db.skip()) {
      logbook::load_qso(t, record);
      further.push_back({record.call, record.date, record.mode, record.prop});
      further_calls.add(record.call);
    }
  }
  db.close();
  db.select(1);
  calls_of_records.bytes.reserve(std::size_t{calls.reccount()} * 10);
  for (db.go_top(); !db.eof(); db.skip()) {
    logbook::load_call(calls, record);
    calls_of_records.add(record.call);
  }
  const FurtherOfCalls m = match_calls(calls_of_records, further_calls);

  ExportResult r;
  // Handed on piece by piece, or held whole.
  auto emit = [&r, &put](std::string_view text) {
    if (put)
      put(text);
    else
      r.text += text;
  };
  if (!put) r.text.reserve(header(opt).size() + (calls.reccount() + further.size()) * 150);
  emit(header(opt));
  std::vector<char> written(further.size(), 0);
  // The text is made a batch of call records at a time on threads beside
  // this one, and the batches are put together in their order: the file
  // is the one a single thread writes.
  struct Batch {
    std::vector<state::CallRecord> records;
    std::uint32_t first = 0;  // the position of records[0] among the call records
  };
  auto write_batch = [&opt, &m, &further](const Batch& b) {
    ExportResult part;
    part.text.reserve(b.records.size() * 300);
    Writer w(opt, part);
    for (std::size_t n = 0; n < b.records.size(); ++n) {
      const state::CallRecord& rec = b.records[n];
      w.qso(rec, {rec.call, rec.date, rec.mode, rec.prop}, true, true);
      const std::size_t i = b.first + n;
      for (std::uint32_t j = m.begin[i]; j < m.end[i]; ++j) w.qso(rec, further[m.qsos[j]], false, true);
    }
    return part;
  };
  auto take = [&r, &emit](ExportResult part) {
    emit(part.text);
    r.qsos += part.qsos;
    for (const auto& [what, n] : part.left_out) r.left_out[what] += n;
  };
  const std::size_t ahead = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::deque<std::future<ExportResult>> running;
  Batch batch;
  std::uint32_t i = 0;
  for (db.go_top(); !db.eof(); db.skip(), ++i) {
    if (batch.records.empty()) batch.first = i;
    logbook::load_call(calls, record);
    batch.records.push_back(record);
    for (std::uint32_t j = m.begin[i]; j < m.end[i]; ++j) written[m.qsos[j]] = 1;
    if (batch.records.size() < 8192) continue;
    if (running.size() >= ahead) {
      take(running.front().get());
      running.pop_front();
    }
    running.push_back(std::async(std::launch::async, write_batch, std::move(batch)));
    batch = Batch{};
  }
  db.close();
  for (auto& f : running) take(f.get());
  take(write_batch(batch));
  ExportResult rest;
  Writer w(opt, rest);
  for (std::size_t k = 0; k < further.size(); ++k)
    if (!written[k]) w.qso(record, further[k], false, false);
  take(std::move(rest));
  return r;
}

}  // namespace veldora::adif
