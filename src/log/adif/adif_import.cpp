#include "log/adif/adif_import.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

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
  // The new records are written in groups (of a run at most), each in
  // two writes per table, not two per record: a program killed inside a
  // run loses the run's group, which the same file imported again adds.
  static constexpr std::size_t kGroupRecords = 4096;

  Importer(table::WorkAreas& db, const ImportOptions& opt, ImportSummary& s, long expected)
      : opt_(opt), s_(s), log_(db, {opt.dir, opt.dry_run, opt.today, expected, kGroupRecords}, s) {
    log_.hold_tables();
    held_since_ = std::chrono::steady_clock::now();
  }

  // The tables' locks are held over runs of some 50 milliseconds: the
  // run's group is written before they are released, so a reader sees
  // every record judged before it, and waits for about one run. Between two runs the import pauses a moment, so
  // that a reader woken by the release takes its lock before the next run
  // would take them again (then the import waits while it reads).
  void next_run() {
    if (++since_check_ < 256) return;
    since_check_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - held_since_ < std::chrono::milliseconds(50)) return;
    log_.release_tables();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    log_.hold_tables();
    held_since_ = std::chrono::steady_clock::now();
  }

  // A record as the rules made it, with its QSO prepared for the log.
  void record(const RecordQso& q, const logbook::PreparedQso& prepared, std::size_t offset, int line) {
    ++s_.records;
    switch (q.outcome) {
      case RecordQso::Outcome::damaged:
        s_.damaged.push_back({offset, line, q.why});
        return;
      case RecordQso::Outcome::skipped:
        log_.skip(q.why);
        return;
      case RecordQso::Outcome::qso:
        log_.add(prepared);
        return;
    }
  }

  const logbook::QsoImport& log() const { return log_; }

  void finish() { log_.finish(); }

 private:
  const ImportOptions& opt_;
  ImportSummary& s_;
  logbook::QsoImport log_;
  std::chrono::steady_clock::time_point held_since_;
  int since_check_ = 0;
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

namespace {

// What the reader and the rules made of the file, in file order: the
// problems met before a record, then the record (none after the last).
struct Parsed {
  std::vector<formats::adif::Problem> problems;
  bool has_record = false;
  formats::adif::Record record;  // as read, until the rules have judged it
  RecordQso qso;
  logbook::PreparedQso prepared;  // of qso.qso when it is one
};

// Batches handed from one thread to the next, in order, a few ahead.
class Handoff {
 public:
  // False once the taker has stopped.
  bool put(std::vector<Parsed>& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ready_.size() < kAhead || stop_; });
    if (stop_) return false;
    ready_.push_back(std::move(batch));
    batch.clear();
    batch.reserve(kBatch);
    changed_.notify_all();
    return true;
  }
  // No more batches; failure (if any) is thrown to the taker after the last.
  void end(std::exception_ptr failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = std::move(failure);
    done_ = true;
    changed_.notify_all();
  }
  // The next batch in order; false once they are all taken or the
  // handoff has stopped.
  bool take(std::vector<Parsed>& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || done_ || stop_; });
    if (stop_) return false;
    if (ready_.empty()) {
      if (failure_) std::rethrow_exception(failure_);
      return false;
    }
    batch.swap(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return true;
  }
  // For batches given back to be filled again, their records' room kept:
  // the taker never waits for one (there is none, or no room to keep it).
  void offer(std::vector<Parsed>& batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ready_.size() < kAhead) ready_.push_back(std::move(batch));
  }
  bool try_take(std::vector<Parsed>& batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ready_.empty()) return false;
    batch.swap(ready_.front());
    ready_.pop_front();
    return true;
  }
  // Ends the handoff for both sides.
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }

  static constexpr std::size_t kBatch = 2048, kAhead = 8;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<Parsed>> ready_;
  bool done_ = false, stop_ = false;
  std::exception_ptr failure_;
};

// Reads the file on one thread and applies the rules and prepares the
// QSOs on another, batches of records ahead of the one that judges and
// writes them: the work is the same and in the same order, so the result
// is that of one thread.
class ParsedQueue {
 public:
  ParsedQueue(std::string_view bytes, const ImportOptions& opt, const logbook::QsoImport& log)
      : bytes_(bytes), opt_(opt), log_(log) {
    reader_ = std::thread([this] { read(); });
    rules_ = std::thread([this] { judge(); });
  }
  ~ParsedQueue() {
    judged_.stop();
    read_.stop();
    rules_.join();
    reader_.join();
  }
  ParsedQueue(const ParsedQueue&) = delete;
  ParsedQueue& operator=(const ParsedQueue&) = delete;

  // The next batch in order; false once the file is done.
  bool next(std::vector<Parsed>& batch) { return judged_.take(batch); }
  // A batch taken with next() and done with, to be filled again.
  void give_back(std::vector<Parsed>& batch) { spent_.offer(batch); }

 private:
  void read() {
    std::exception_ptr failure;
    try {
      formats::adif::Reader reader(bytes_);
      std::vector<Parsed> batch;
      for (bool more = true; more;) {
        // A batch given back keeps its records' room.
        if (!spent_.try_take(batch)) batch.clear();
        batch.resize(Handoff::kBatch);
        std::size_t n = 0;
        while (n < Handoff::kBatch) {
          Parsed& p = batch[n];
          p.problems.clear();
          p.has_record = reader.next(p.record, p.problems);
          if (p.has_record || !p.problems.empty()) ++n;
          if (!p.has_record) {
            more = false;
            break;
          }
        }
        batch.resize(n);
        if (!batch.empty() && !read_.put(batch)) return;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    read_.end(failure);
  }

  void judge() {
    std::exception_ptr failure;
    try {
      std::vector<Parsed> batch;
      while (read_.take(batch)) {
        for (Parsed& p : batch) {
          if (!p.has_record) continue;
          p.qso = qso_of_record(p.record, opt_);
          if (p.qso.outcome == RecordQso::Outcome::qso) p.prepared = log_.prepare(p.qso.qso);
        }
        if (!judged_.put(batch)) return;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    judged_.end(failure);
  }

  std::string_view bytes_;
  const ImportOptions& opt_;
  const logbook::QsoImport& log_;
  Handoff read_, judged_, spent_;
  std::thread reader_, rules_;
};

}  // namespace

void import_adif(table::WorkAreas& db, std::string_view bytes, const ImportOptions& opt, ImportSummary& s) {
  // A record takes a hundred bytes or more: enough to tell a big import.
  Importer imp(db, opt, s, static_cast<long>(bytes.size() / 128));
  ParsedQueue parsed(bytes, opt, imp.log());
  std::vector<Parsed> batch;
  std::size_t next_report = 0;
  while (parsed.next(batch)) {
    for (Parsed& p : batch) {
      s.unreadable += static_cast<long>(p.problems.size());
      for (formats::adif::Problem& pr : p.problems) s.damaged.push_back(std::move(pr));
      if (!p.has_record) continue;
      imp.record(p.qso, p.prepared, p.record.offset, p.record.line);
      imp.next_run();
      if (opt.progress && p.record.offset >= next_report) {
        opt.progress(p.record.offset, bytes.size());
        next_report = p.record.offset + bytes.size() / 100 + 1;
      }
    }
    parsed.give_back(batch);
  }
  if (opt.progress) opt.progress(bytes.size(), bytes.size());
  imp.finish();
  db.close_all();
}

}  // namespace veldora::adif
