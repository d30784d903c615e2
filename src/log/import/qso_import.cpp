#include "log/import/qso_import.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/text.h"
#include "geo/locator.h"
#include "log/call_buffers.h"
#include "log/import/log_tables.h"
#include "log/prefix/prefix_lookup.h"
#include "schema/data_dir.h"
#include "schema/tables.h"
#include "schema/value_rules.h"
#include "table/file_system.h"

namespace veldora::logbook {

long ImportCounts::skipped_total() const {
  long n = 0;
  for (const auto& [reason, count] : skipped) n += count;
  return n;
}

namespace {

// A value from outside as a message may show it: printable ASCII, cut short.
std::string shown(std::string_view v) {
  std::string out;
  for (char c : v.substr(0, 16)) out += c >= ' ' && c < 127 ? c : '?';
  return v.size() > 16 ? out + "..." : out;
}

}  // namespace

std::string call_refusal(std::string_view call) {
  bool fit = call.size() >= 3 && call.size() <= 10;
  for (char c : call) fit = fit && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/');
  return fit ? "" : "call the log cannot hold (3 to 10 letters, digits or /)";
}

std::string date_refusal(Date date, Date today) {
  if (date.empty() || date.year() < schema::kFirstLogYear || date > today) return "date outside 1961 to today";
  return "";
}

std::string wae_code(std::string_view text) {
  std::string code(trim(text).substr(0, 4));
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto b = static_cast<unsigned char>(code[i]);
    if (b < 0x20 || b >= 0x7F) code[i] = '?';
    if (i < 2) code[i] = upper_ascii(code[i]);
  }
  return code;
}

std::string log_locator(std::string_view text) {
  const std::string up = upper_ascii(trim(text));
  if (up.size() >= 6 && geo::valid_locator_form(up.substr(0, 6))) return up.substr(0, 6);
  if (geo::valid_square_form(up)) return up + "  ";
  return {};
}

std::string missing_log(const std::string& dir) {
  const std::string shown = dir.empty() ? "." : dir;
  for (const std::string& f : {schema::kCalls.file, schema::kQso.file})
    if (!table::file_exists(table::in_dir(dir, f)))
      return shown + " holds no log: " + f + " is missing (veldora init makes an empty one)";
  return {};
}

std::string lock_log(table::DirLock& lock, const std::string& dir) {
  if (std::string why = missing_log(dir); !why.empty()) return why;
  return schema::lock_data_dir(lock, dir);
}

QsoImport::QsoImport(table::WorkAreas& db, const ImportSettings& settings, ImportCounts& counts)
    : db_(db), settings_(settings), counts_(counts) {
  open_ = true;
  try {
    open();
  } catch (const Error&) {
    try {
      finish();
    } catch (const Error&) {
      // The open's failure is the one reported.
    }
    throw;
  }
}

QsoImport::~QsoImport() {
  if (!open_) return;
  try {
    finish();
  } catch (const Error&) {
    // The failure that ended the session is the one reported.
  }
}

namespace {

// Blank-padded or cut to the positions of `out` from `at` on.
template <std::size_t N>
void put_padded(std::array<char, N>& out, std::size_t at, std::string_view v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[at + i] = i < v.size() ? v[i] : ' ';
}

}  // namespace

QsoImport::CallKey QsoImport::call_key(std::string_view call) {
  CallKey k;
  put_padded(k, 0, call, 10);
  return k;
}

QsoImport::QsoKey QsoImport::key_of(const state::CallRecord& r) {
  QsoKey k{{}, static_cast<std::int32_t>(r.date.serial())};
  put_padded(k.text, 0, r.call, 10);
  put_padded(k.text, 10, r.mode, 3);
  put_padded(k.text, 13, r.prop, 2);
  return k;
}

std::uint64_t QsoImport::KeyHash::operator()(const CallKey& k) const { return mix_bytes(k.data(), k.size()); }

std::uint64_t QsoImport::KeyHash::operator()(const QsoKey& k) const {
  return mix_bytes(k.text.data(), k.text.size(), static_cast<std::uint64_t>(k.day));
}

void QsoImport::open() {
  const std::string calls = table::in_dir(settings_.dir, schema::kCalls.file);
  std::vector<table::IndexFile> indexes;
  if (!settings_.dry_run) {
    db_.select(1);
    for (const table::IndexFile& ix : schema::kCalls.indexes) {
      const std::string file = table::in_dir(settings_.dir, ix.file);
      if (!db_.exists(file)) missing_.emplace_back(file, ix.key);
      indexes.emplace_back(file, ix.key);
    }
    index_files_ = indexes;
    const table::Table& plain = open_log_table(db_, calls, schema::kCalls);
    rebuild_indexes_ = settings_.expected_qsos > 0 && settings_.expected_qsos / 4 >= plain.reccount();
    if (rebuild_indexes_) {
      indexes.clear();
    } else if (!missing_.empty()) {
      db_.build_indexes(missing_);  // built together, in one pass over the log
      missing_.clear();
    }
  }
  prefixes_ = std::make_unique<prefix::PrefixLookup>(read_prefix_lookup(db_, settings_.dir));
  db_.select(2);
  qsos_ = &open_log_table(db_, table::in_dir(settings_.dir, schema::kQso.file), schema::kQso);
  in_log_.reserve(qsos_->reccount());
  for (db_.go_top(); !db_.eof(); db_.skip()) {
    load_qso(*qsos_, record_);
    ++in_log_[key_of(record_)];
  }
  db_.select(1);
  // Taken as it was opened above when no index is to follow.
  calls_ = rebuild_indexes_ && db_.table() ? db_.table() : &open_log_table(db_, calls, schema::kCalls, indexes);
  call_records_.emplace(*calls_, RecordMaker::Kind::call);
  qso_records_.emplace(*qsos_, RecordMaker::Kind::qso);
  // Tables with fields of other types take each record on its own, which
  // tells what is wrong.
  if (!settings_.dry_run && call_records_->fits() && qso_records_->fits())
    group_records_ = std::max<std::size_t>(1, settings_.group_records);
  worked_.reserve(calls_->reccount() + static_cast<std::size_t>(std::max(0L, settings_.expected_qsos)) / 2);
  in_log_.reserve(in_log_.size() + calls_->reccount());
  for (calls_->go_top(); !calls_->eof(); calls_->skip()) {
    if (calls_->deleted()) continue;
    load_call(*calls_, record_);
    ++worked_[call_key(record_.call)];
    ++in_log_[key_of(record_)];
  }
}

void QsoImport::hold_tables() {
  if (!open_ || settings_.dry_run) return;
  calls_->hold_lock();
  qsos_->hold_lock();
}

void QsoImport::release_tables() {
  if (!open_ || settings_.dry_run) return;
  write_group();
  qsos_->release_lock();
  calls_->release_lock();
}

void QsoImport::finish() {
  if (!open_) return;
  std::optional<Error> first;
  // What went in before a failure is written too, so that a second run of
  // the import finds it.
  if (calls_ && qsos_) {
    try {
      write_group();
    } catch (const Error& e) {
      first = e;
    }
  }
  open_ = false;
  // No table lock is held while index files are written: a reader may
  // hold an index file's lock while it waits for a table.
  if (qsos_) qsos_->release_lock();
  if (calls_) calls_->release_lock();
  if (rebuild_indexes_ && calls_) {
    // Built over the records as they stand, also after a failure: what
    // went in is whole and indexed.
    try {
      db_.select(1);
      if (counts_.calls_added > 0)
        db_.build_indexes(index_files_);
      else if (!missing_.empty())
        db_.build_indexes(missing_);
    } catch (const Error& e) {
      first = e;
    }
  }
  calls_ = qsos_ = nullptr;
  for (int area : {2, 1}) {
    try {
      db_.select(area);
      db_.close();
    } catch (const Error& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

PreparedQso QsoImport::prepare(const IncomingQso& q) const {
  PreparedQso p;
  std::string& why = p.refusal;
  why = call_refusal(q.call);
  if (why.empty()) why = date_refusal(q.date, settings_.today);
  if (why.empty() && !schema::valid_mode(q.mode)) why = "mode " + shown(q.mode) + " not in the log";
  if (why.empty() && !schema::valid_prop(pad_or_cut(q.prop, 2))) why = "propagation " + shown(q.prop) + " not in the log";
  if (!why.empty()) return p;
  state::CallRecord& r = p.record;
  take_qso(q, r);
  // The station, which counts only when the call is new.
  const std::string wae = wae_code(q.wae);
  p.wae_from_prefixes = wae.empty();
  r.wae = pad_or_cut(wae, 4);
  r.name = pad_or_cut(trim(q.name), 14);
  const std::string loc = log_locator(q.locator);
  p.locator_left_blank = loc.empty() && !trim(q.locator).empty();
  r.locator = pad_or_cut(loc, 6);
  r.dok = pad_or_cut(trim(q.dok), 6);
  r.qsl = q.qsl ? "Y" : "N";
  return p;
}

Judgement QsoImport::add(const PreparedQso& p, std::string* reason) {
  if (!p.refusal.empty()) {
    skip(p.refusal);
    if (reason) *reason = p.refusal;
    return Judgement::skipped;
  }
  const state::CallRecord& r = p.record;
  // The log holds no times, so two QSOs of one call, day, mode and
  // propagation are both real: each one the log held before the session
  // stands for one QSO given, and the rest go in.
  if (int* n = in_log_.find(key_of(r)); n && *n > 0) {
    --*n;
    ++counts_.duplicates;
    return Judgement::duplicate;
  }
  const bool later = batching_ && !settings_.dry_run;  // counted when written
  const CallKey call = call_key(r.call);
  if (worked_.contains(call)) {
    if (later) {
      batch_qsos_.push_back(r);
      return Judgement::qso_added;
    }
    if (group_records_ > 1) {
      group_qsos_.append(qso_records_->image(r), qsos_->record_length());
      if (++group_qso_count_ >= group_records_) write_group();
      return Judgement::qso_added;
    }
    if (!settings_.dry_run) {
      if (qso_records_->fits())
        qsos_->append_records(qso_records_->image(r), 1);
      else
        append_qso(*qsos_, r);
    }
    ++counts_.qsos_added;
    return Judgement::qso_added;
  }
  const state::CallRecord* station = &r;
  if (p.wae_from_prefixes) {
    record_ = r;
    record_.wae = pad_or_cut(prefixes_->country(trimmed(r.call)), 4);
    station = &record_;
  }
  if (p.locator_left_blank) ++counts_.locators_left_blank;
  ++worked_[call];
  if (later) {
    batch_calls_.push_back(*station);
    return Judgement::call_added;
  }
  if (group_records_ > 1) {
    group_calls_.append(call_records_->image(*station), calls_->record_length());
    if (++group_call_count_ >= group_records_) write_group();
    return Judgement::call_added;
  }
  if (!settings_.dry_run) {
    if (call_records_->fits())
      calls_->append_records(call_records_->image(*station), 1);
    else
      append_call(*calls_, *station);
  }
  ++counts_.calls_added;
  return Judgement::call_added;
}

void QsoImport::take_qso(const IncomingQso& q, state::CallRecord& r) {
  r.call = pad_or_cut(q.call, 10);
  r.date = q.date;
  r.mode = pad_or_cut(trimmed(q.mode), 3);
  r.prop = pad_or_cut(q.prop, 2);
}

void QsoImport::match(const IncomingQso& q) {
  take_qso(q, record_);
  if (int* n = in_log_.find(key_of(record_)); n && *n > 0) --*n;
}

void QsoImport::add(std::span<const IncomingQso> qsos) {
  batching_ = true;
  try {
    for (const IncomingQso& q : qsos) add(q);
  } catch (...) {
    batching_ = false;
    batch_calls_.clear();
    batch_qsos_.clear();
    throw;
  }
  batching_ = false;
  write_batch();
}

void QsoImport::write_group() {
  if (group_call_count_ == 0 && group_qso_count_ == 0) return;
  // Taken out first: after a failed write the group is gone, and its
  // further QSOs are never written without their calls.
  std::string calls, qsos;
  calls.swap(group_calls_);
  qsos.swap(group_qsos_);
  const std::uint32_t n_calls = std::exchange(group_call_count_, 0);
  const std::uint32_t n_qsos = std::exchange(group_qso_count_, 0);
  calls_->append_records(calls.data(), n_calls);
  counts_.calls_added += n_calls;
  qsos_->append_records(qsos.data(), n_qsos);
  counts_.qsos_added += n_qsos;
  // The buffers are kept for the next group.
  calls.clear();
  qsos.clear();
  group_calls_.swap(calls);
  group_qsos_.swap(qsos);
}

void QsoImport::write_batch() {
  write_group();
  // The call records first: a further QSO never goes in before its call.
  std::vector<state::CallRecord> calls, qsos;
  calls.swap(batch_calls_);
  qsos.swap(batch_qsos_);
  append_calls(*calls_, calls);
  counts_.calls_added += static_cast<long>(calls.size());
  append_qsos(*qsos_, qsos);
  counts_.qsos_added += static_cast<long>(qsos.size());
}

}  // namespace veldora::logbook
