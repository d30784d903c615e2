/*
 * Receives QSOs over UDP and moves them into the log in two stages, so that a locked directory
 * does not hold up reception. Listener::heard takes what the socket brought and reports what
 * became of each item, the receiver having put good ones into the inbox file. Listener::drain then
 * writes the inbox to the log whenever the directory's lock can be had, and sets a time for
 * another try when it cannot. run_listen checks the directory, the log and the socket first, then
 * calls the two in turn until a stop signal arrives, and ends with the summary.
 */
#include "app/listen.h"

#include <poll.h>

#include <cstring>
#include <ostream>

#include "app/wsjtx_link.h"
#include "base/error.h"
#include "base/text.h"
#include "log/import/qso_import.h"
#include "log/wsjtx/inbox_drain.h"
#include "log/wsjtx/receiver.h"
#include "platform/stop_signals.h"
#include "schema/data_dir.h"
#include "schema/data_dir_file_system.h"
#include "table/dir_lock.h"
#include "table/work_areas.h"

namespace veldora::app {
namespace {

// Longest wait in poll. Drain is called after each wait, so a retry time is noticed at most about
// half a second late even when no datagram arrives.
constexpr int kPollMs = 500;
// How often a busy directory is tried again, and one that cannot be locked.
constexpr std::int64_t kBusyRetryMs = 2000;
constexpr std::int64_t kFailedRetryMs = 30000;

std::string outcome(const wsjtx::DrainedQso& q) {
  switch (q.outcome) {
    case wsjtx::DrainedQso::Outcome::new_call: return "logged as a new call";
    case wsjtx::DrainedQso::Outcome::further_qso: return "logged as a further QSO";
    case wsjtx::DrainedQso::Outcome::duplicate: return "already in the log";
    case wsjtx::DrainedQso::Outcome::skipped: break;
  }
  // Reached for skipped, the one outcome that carries a reason in why.
  return "not logged: " + q.why;
}

class Listener {
 public:
  // Keeps a reference to the options, the socket and both streams, so these must outlive the
  // Listener.
  Listener(const ListenOptions& o, const std::string& whole, platform::UdpSocket& socket, std::ostream& out,
           std::ostream& err)
      : o_(o), whole_(whole), files_(table::posix_file_system(), whole), db_(files_),
        receiver_(socket, files_, "", o.band, o.prop), out_(out), err_(err) {
    db_.where.routine = "LISTEN";
  }

  void heard() {
    for (const wsjtx::Heard& h : receiver_.take()) {
      switch (h.kind) {
        case wsjtx::Heard::Kind::kept:
          out_ << escaped(h.what) << " from " << escaped(h.sender) << ": kept in WSJTX.ADI\n";
          break;
        case wsjtx::Heard::Kind::not_kept:
          // Goes to err, unlike the other kinds, because this QSO will not reach the log by way of
          // the inbox.
          err_ << "veldora listen: " << escaped(h.what) << " from " << escaped(h.sender)
               << " could not be kept in WSJTX.ADI; it stays in the sender's own log\n";
          break;
        case wsjtx::Heard::Kind::malformed:
          out_ << "ignored a datagram from " << escaped(h.sender) << " that cannot be read: " << escaped(h.what) << "\n";
          break;
        case wsjtx::Heard::Kind::refused:
          out_ << "refused datagrams from " << h.what
               << ": only this computer may send, or the address given with --wsjtx ADDRESS:PORT\n";
          break;
      }
    }
    out_.flush();
  }

  // Writes the inbox's new QSOs when the directory can be had.
  void drain(std::int64_t now) {
    // A pending retry replaces the due test. Busy at 10000 sets retry_at_ to 12000: calls at 10500
    // or 11500 return here, and the first call from 12000 on skips due and tries again, since the
    // earlier attempt had already found work to do.
    if (retry_at_ >= 0 && now < retry_at_) return;
    if (retry_at_ < 0 && !drain_.due(files_, now)) return;
    retry_at_ = -1;
    // Asked before locking, so an inbox without new QSOs does not take the directory from another
    // program. That program may also have written the waiting QSOs since the last try.
    if (!drain_.has_new(files_)) return;
    table::DirLock lock;
    switch (lock.acquire(whole_)) {
      case table::DirLock::Result::busy:
        // Said once for each busy spell, not every two seconds; getting the lock clears the flag.
        if (!busy_told_)
          out_ << "another VELDORA is working on the data directory; the QSOs wait in WSJTX.ADI for it\n";
        busy_told_ = true;
        retry_at_ = now + kBusyRetryMs;
        out_.flush();
        return;
      case table::DirLock::Result::failed:
        err_ << "veldora listen: cannot lock the data directory " << shown() << ": " << std::strerror(lock.os_error())
             << "; the QSOs wait in WSJTX.ADI\n";
        retry_at_ = now + kFailedRetryMs;
        return;
      case table::DirLock::Result::acquired:
        break;
    }
    busy_told_ = false;
    // Runs only with the lock held and before the log is opened for writing, so no other VELDORA
    // is at work on the files being tidied.
    schema::tidy_data_dir(table::posix_file_system(), whole_);
    try {
      for (const wsjtx::DrainedQso& q : drain_.drain(db_, now).qsos) {
        out_ << escaped(q.call) << ": " << outcome(q) << "\n";
        // The nested conditional yields the counter itself, and the increment applies to that one:
        // new calls and further QSOs to logged_, duplicates to known_, the rest to refused_.
        ++(q.outcome == wsjtx::DrainedQso::Outcome::new_call || q.outcome == wsjtx::DrainedQso::Outcome::further_qso
               ? logged_
           : q.outcome == wsjtx::DrainedQso::Outcome::duplicate ? known_
                                                                  : refused_);
      }
    } catch (const Error& e) {
      // An Error ends this attempt only; reception goes on and the next try comes after 30
      // seconds.
      err_ << "veldora listen: " << failure_line(e.report()) << "; the QSOs wait in WSJTX.ADI\n";
      retry_at_ = now + kFailedRetryMs;
    }
    out_.flush();
  }

  void summary() {
    const wsjtx::HeardCounts& c = receiver_.counts();
    out_ << "veldora listen: " << c.qsos << " QSOs heard, " << logged_ << " logged, " << known_
         << " already in the log, " << refused_ << " not logged; " << c.malformed << " datagrams could not be read, "
         << c.refused << " refused\n";
    out_.flush();
  }

  std::string shown() const { return o_.dir.empty() ? "." : o_.dir; }

 private:
  const ListenOptions& o_;
  std::string whole_;
  // Must stay declared before db_ and receiver_: members are built in this order, and both are
  // constructed with files_.
  schema::DataDirFileSystem files_;
  table::WorkAreas db_;
  wsjtx::Receiver receiver_;
  wsjtx::InboxDrain drain_;
  std::ostream& out_;
  std::ostream& err_;
  // Time of the next try on the steady_ms clock, or -1 when no retry is pending.
  std::int64_t retry_at_ = -1;
  bool busy_told_ = false;
  long logged_ = 0, known_ = 0, refused_ = 0;
};

}  // namespace

int run_listen(const ListenOptions& o, std::ostream& out, std::ostream& err) {
  auto fail = [&err](const std::string& line) {
    err << "veldora listen: " << line << "\n";
    return 2;
  };
  std::string whole;
  if (int e = schema::whole_data_dir(o.dir.empty() ? "." : o.dir, whole))
    return fail("cannot use data directory " + (o.dir.empty() ? std::string(".") : o.dir) + ": " + std::strerror(e));
  if (std::string why = logbook::missing_log(o.dir); !why.empty()) return fail(why);
  std::string why;
  auto socket = platform::UdpSocket::open(o.where, why);
  if (!socket) return fail(why);
  // Made before the loop so that a stop request shows up as a readable descriptor and wakes poll,
  // instead of cutting into a write.
  platform::StopSignals stop;
  Listener l(o, whole, *socket, out, err);
  out << "veldora listen: hearing WSJT-X and JTDX on " << socket->endpoint().text() << "; the QSOs go into "
      << l.shown() << "\n";
  out.flush();
  l.drain(steady_ms());
  for (;;) {
    pollfd fds[2] = {{socket->fd(), POLLIN, 0}, {stop.fd(), POLLIN, 0}};
    // Without a stop descriptor only the socket is watched. When poll times out or fails, n is not
    // positive, both tests below are passed over and only drain runs.
    const int n = ::poll(fds, stop.fd() >= 0 ? 2 : 1, kPollMs);
    // Tested ahead of the socket, so steady traffic cannot put off the end.
    if (n > 0 && stop.fd() >= 0 && (fds[1].revents & POLLIN) && stop.take()) break;
    if (n > 0 && (fds[0].revents & POLLIN)) l.heard();
    l.drain(steady_ms());
  }
  l.summary();
  return 0;
}

}  // namespace veldora::app
