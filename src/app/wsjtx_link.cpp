/*
 * Moves QSOs heard on the socket or waiting in the inbox into the log while the console waits for
 * a key. The console calls the idle work when the socket has data or the period runs out; each
 * call first takes in what was heard, and goes on to the log only at a quiet point. Troubles
 * collect in members between calls until a note can show them. The tables held by the wait are
 * released before the drain and taken back after it.
 */
#include "app/wsjtx_link.h"

#include <chrono>
#include <utility>

#include "base/cp437.h"
#include "base/error.h"
#include "ui/frame.h"

namespace veldora::app {
namespace {

// How often an idle wait looks at the inbox that `veldora listen` fills.
constexpr int kLookMs = 1000;
constexpr std::size_t kNoteWidth = 74;

std::string qsos(std::size_t n) { return std::to_string(n) + (n == 1 ? " QSO" : " QSOs"); }

// "SP4XYZ, OH6XYZ" within what is left of the line.
std::string calls(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& c : list) s += (s.empty() ? "" : ", ") + c;
  return s;
}

}  // namespace

// A steady clock does not jump when the system time is set, so differences between two readings
// remain usable as waiting times.
std::int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sorts the QSOs by outcome and joins the parts that are not empty with "; ". Two logged and one
// known give "2 QSOs logged from WSJT-X: A, B; 1 already in the log: C": only the first of these
// parts spells out "QSOs" and the sender.
std::string wsjtx_note(const wsjtx::Drained& d, const std::string& issues) {
  using Outcome = wsjtx::DrainedQso::Outcome;
  std::vector<std::string> logged, known, refused;
  std::string sender = "WSJT-X", why;
  for (const wsjtx::DrainedQso& q : d.qsos) {
    // The first sender name that is not the default is used for the whole note, even when the QSOs
    // come from several programs.
    if (!q.sender.empty() && sender == "WSJT-X") sender = q.sender;
    if (q.outcome == Outcome::new_call || q.outcome == Outcome::further_qso) logged.push_back(q.call);
    else if (q.outcome == Outcome::duplicate) known.push_back(q.call);
    else {
      refused.push_back(q.call);
      // One reason stands for all the refused calls: the first that is not empty.
      if (why.empty()) why = q.why;
    }
  }
  std::vector<std::string> parts;
  if (!logged.empty()) parts.push_back(qsos(logged.size()) + " logged from " + sender + ": " + calls(logged));
  if (!known.empty())
    parts.push_back((logged.empty() ? qsos(known.size()) + " from " + sender + " already in the log: "
                                    : std::to_string(known.size()) + " already in the log: ") +
                    calls(known));
  if (!refused.empty())
    parts.push_back((logged.empty() && known.empty() ? qsos(refused.size()) + " from " + sender + " not logged ("
                                                     : std::to_string(refused.size()) + " not logged (") +
                    why + "): " + calls(refused));
  if (!issues.empty()) parts.push_back(issues);
  std::string note;
  for (const std::string& p : parts) note += (note.empty() ? "" : "; ") + p;
  // Room is left for the three dots: 71 bytes of text and the dots make 74.
  if (note.size() > kNoteWidth) note = note.substr(0, kNoteWidth - 3) + "...";
  return note;
}

WsjtxLink::WsjtxLink(table::WorkAreas& db, std::unique_ptr<platform::UdpSocket> socket, const std::string& band,
                     const std::string& prop)
    : db_(db), socket_(std::move(socket)) {
  // The receiver works on the socket owned here. socket_ is declared before receiver_, so the
  // receiver is destroyed first.
  if (socket_) receiver_ = std::make_unique<wsjtx::Receiver>(*socket_, db.fs(), "", band, prop);
}

ui::IdleWork WsjtxLink::idle_work() {
  ui::IdleWork w;
  // Without a socket only the period wakes the wait, which is enough for the inbox.
  if (socket_) w.wake.fds.push_back(socket_->fd());
  w.wake.period_ms = kLookMs;
  // The callback holds this, so the link must stay alive and in place until the console's idle
  // work is cleared.
  w.run = [this](ui::Console& con) { idle(con); };
  return w;
}

void WsjtxLink::note(ui::Console& con, const std::string& text) {
  if (text.empty()) return;
  // The error colours are set just long enough to read their attribute; the caller's colours are
  // back before the note is shown.
  const ui::Colors kept = con.colors();
  ui::use_error_colors(con);
  const ui::Attr attr = con.colors().standard;
  con.set_colors(kept);
  con.show_note(cp437(text), attr);
}

void WsjtxLink::idle(ui::Console& con) {
  // Datagrams are taken in at every wake, quiet or not. A later issue replaces an earlier one,
  // whereas malformed datagrams are counted.
  if (receiver_) {
    for (const wsjtx::Heard& h : receiver_->take()) {
      switch (h.kind) {
        case wsjtx::Heard::Kind::kept:
          break;
        case wsjtx::Heard::Kind::not_kept:
          issues_ = h.what + " not kept in WSJTX.ADI";
          break;
        case wsjtx::Heard::Kind::malformed:
          ++malformed_;
          break;
        case wsjtx::Heard::Kind::refused:
          issues_ = "datagrams from " + h.what + " refused";
          break;
      }
    }
  }
  // Away from a quiet point the issues and the count stay in their members for a later call.
  const ui::QuietPoint* quiet = con.quiet_point();
  if (!quiet) return;
  if (malformed_) {
    const std::string n = std::to_string(malformed_) + (malformed_ == 1 ? " datagram" : " datagrams");
    issues_ = issues_.empty() ? n + " that could not be read ignored" : issues_ + ", " + n + " ignored";
    malformed_ = 0;
  }
  const std::int64_t now = steady_ms();
  // Even with no drain due the issues are shown, and the exchange empties them so that they are
  // told once.
  if (!drain_.due(db_.fs(), now)) {
    note(con, std::exchange(issues_, {}));
    return;
  }
  if (quiet->release) quiet->release();
  bool free = true;  // no table the wait holds stays open
  // Checked after the release: if one of areas 1 to 3 still has a table open, the drain is skipped
  // and the issues are kept for another round.
  for (int area = 1; area <= 3; ++area) free = free && !db_.table(area);
  std::string text;
  if (free) {
    try {
      const wsjtx::Drained d = drain_.drain(db_, now);
      // The issues are taken only after the drain has returned, so an Error from it leaves them
      // for the next note.
      text = wsjtx_note(d, std::exchange(issues_, {}));
    } catch (const Error& e) {
      text = "QSOs from WSJT-X wait in WSJTX.ADI: " + failure_line(e.report());
    }
  }
  // Reached after a drain, a skipped drain or a caught Error alike, so the wait gets its table
  // back each time.
  if (quiet->retake) quiet->retake();
  note(con, text);
}

}  // namespace veldora::app
