/*
 * Moves new inbox records into the log in three passes: pick one record to stand for each QSO, set
 * aside those that must still wait, then judge the rest and mark the outcome. due() tells a caller
 * when drain() is worth running, from the file size and the retry time that drain() and has_new()
 * leave behind. Marks are collected along the way and written last, so a failure before that
 * leaves the records new for the next drain.
 */
#include "log/wsjtx/inbox_drain.h"

#include <unordered_map>

#include "log/adif/adif_import.h"
#include "log/import/qso_import.h"
#include "log/wsjtx/inbox.h"
#include "log/wsjtx/received_qso.h"
#include "schema/tables.h"
#include "table/site.h"

namespace veldora::wsjtx {
namespace {

// How long after a failure the next drain waits, when nothing new comes.
constexpr std::int64_t kRetryMs = 60000;

// The import's rules for a record, with what the receiver was given.
adif::RecordQso qso_of(const InboxEntry& e, Date today) {
  adif::ImportOptions rules;
  rules.band = e.origin.band;
  rules.prop = e.origin.prop;
  rules.today = today;
  return adif::qso_of_record(e.record, rules);
}

// The call as a message shows it ("?" for a record without one).
std::string call_of(const InboxEntry& e) {
  const std::string* c = e.record.get("CALL");
  const std::string call = c ? upper_ascii(trim(*c)) : std::string();
  return call.empty() ? "?" : call;
}

}  // namespace

bool InboxDrain::due(table::FileSystem& fs, std::int64_t now_ms) {
  if (!drained_) return true;
  if (look_again_ >= 0 && now_ms >= look_again_) return true;
  // Only the size is compared: an append makes the file longer, while mark() overwrites bytes in
  // place and so does not trigger a drain.
  return Inbox(fs, dir_).size() != size_;
}

bool InboxDrain::has_new(table::FileSystem& fs) {
  Inbox inbox(fs, dir_);
  // The size is taken before the read: a record appended in between then makes the sizes differ,
  // and due() reports it. Taken afterwards, it could be missed.
  const std::uint64_t size = inbox.size();
  std::vector<InboxEntry> entries;
  if (inbox.read(entries) != 0) return true;  // the drain tells why
  for (const InboxEntry& e : entries)
    if (e.status == Status::fresh) return true;
  drained_ = true;
  size_ = size;
  look_again_ = -1;
  return false;
}

Drained InboxDrain::drain(table::WorkAreas& db, std::int64_t now_ms, Date today) {
  Drained out;
  Inbox inbox(db.fs(), dir_);
  std::vector<InboxEntry> entries;
  const table::Site site{&db.where};
  // After a failure the next try waits a while, unless more comes.
  drained_ = true;
  // Set before the read can fail, so that due() holds back repeated tries after an error is
  // raised.
  size_ = inbox.size();
  look_again_ = now_ms + kRetryMs;
  if (int err = inbox.read(entries)) table::raise(site, ErrorClass::open, "open error", schema::kWsjtxInbox, err);

  // Which record stands for each QSO: the first, but a Logged ADIF
  // record before a new QSO Logged one.
  std::vector<std::pair<std::uint64_t, Status>> marks;
  std::unordered_map<std::string, std::size_t> standing;
  std::vector<bool> stands(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    InboxEntry& e = entries[i];
    if (e.status == Status::repeat) continue;
    const auto [it, first] = standing.emplace(identity(e.record), i);
    if (first) {
      stands[i] = true;
      continue;
    }
    InboxEntry& other = entries[it->second];
    // A Logged ADIF record replaces only a QSO Logged one that is still new; once that one has
    // been judged, the later record becomes the repeat.
    const bool takes_over = other.status == Status::fresh && other.origin.message == 5 && e.origin.message == 12;
    InboxEntry& repeat = takes_over ? other : e;
    if (repeat.status == Status::fresh) marks.emplace_back(repeat.offset, Status::repeat);
    repeat.status = Status::repeat;
    if (takes_over) {
      stands[it->second] = false;
      stands[i] = true;
      it->second = i;
    }
  }

  std::vector<std::size_t> judge;
  look_again_ = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const InboxEntry& e = entries[i];
    if (!stands[i] || e.status != Status::fresh) continue;
    // emplace keeps the time of the first sight, so later drains do not restart the wait: first
    // read at 10000, the record is due at 12000.
    const std::int64_t seen = seen_.emplace(e.offset, now_ms).first->second;
    if (e.origin.message == 5 && now_ms < seen + kAdifWaitMs) {
      ++out.waiting;
      const std::int64_t due_at = seen + kAdifWaitMs;
      // The earliest due time wins, as one field serves all waiting records.
      if (look_again_ < 0 || due_at < look_again_) look_again_ = due_at;
      continue;
    }
    judge.push_back(i);
  }
  const std::int64_t waiting_until = look_again_;
  // From here to the end an error must lead to a new try after a minute, so the due time of the
  // waiting records is set aside and put back only on success.
  look_again_ = now_ms + kRetryMs;
  if (judge.empty()) {
    if (int err = inbox.mark(marks)) table::raise_write_error(site, schema::kWsjtxInbox, inbox.path(), err);
    look_again_ = waiting_until;
    return out;
  }

  logbook::ImportCounts counts;
  {
    logbook::QsoImport log(db, {dir_, false, today}, counts);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const InboxEntry& e = entries[i];
      if (!stands[i] || (e.status != Status::logged && e.status != Status::duplicate)) continue;
      const adif::RecordQso q = qso_of(e, today);
      if (q.outcome == adif::RecordQso::Outcome::qso) log.match(q.qso);
    }
    for (std::size_t i : judge) {
      const InboxEntry& e = entries[i];
      // Skipped is the starting outcome, so a record the rules refuse and one the import skips
      // need only their reason.
      DrainedQso d{call_of(e), e.origin.sender, DrainedQso::Outcome::skipped, {}};
      const adif::RecordQso q = qso_of(e, today);
      Status status = Status::skipped;
      if (q.outcome != adif::RecordQso::Outcome::qso) {
        d.why = q.why;
      } else {
        switch (log.add(q.qso, &d.why)) {
          case logbook::Judgement::call_added:
            d.outcome = DrainedQso::Outcome::new_call;
            status = Status::logged;
            break;
          case logbook::Judgement::qso_added:
            d.outcome = DrainedQso::Outcome::further_qso;
            status = Status::logged;
            break;
          case logbook::Judgement::duplicate:
            d.outcome = DrainedQso::Outcome::duplicate;
            status = Status::duplicate;
            break;
          case logbook::Judgement::skipped:
            break;
        }
      }
      marks.emplace_back(e.offset, status);
      out.qsos.push_back(std::move(d));
    }
    // The log's tables are closed, and on the disk, before anything is
    // marked as gone in.
    log.finish();
  }
  if (int err = inbox.mark(marks)) table::raise_write_error(site, schema::kWsjtxInbox, inbox.path(), err);
  // Forgotten only once the marks are written; after a failure the old times remain, and a QSO
  // Logged record is not made to wait again.
  for (std::size_t i : judge) seen_.erase(entries[i].offset);
  look_again_ = waiting_until;
  return out;
}

}  // namespace veldora::wsjtx
