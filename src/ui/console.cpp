/*
 * Draws into the stored grid, saves and restores parts of it, and runs the loop in wait() through
 * which keys, hot-key routines and idle work pass. Drawing here changes only the grid; wait()
 * hands it to the back end once the key buffer is empty. set_hot_key, request_idle and QuietWait
 * leave state behind that the loop, or the idle work it runs, looks at later.
 */
#include "ui/console.h"

#include "ui/keys.h"
#include "ui/picture.h"

namespace veldora::ui {

void Console::set_color(std::string_view s) { colors_ = parse_colors(s, colors_); }

void Console::say(int row, int col, std::string_view text) { say_attr(row, col, text, colors_.standard); }
void Console::say_enhanced(int row, int col, std::string_view text) {
  say_attr(row, col, text, colors_.enhanced);
}
void Console::say_attr(int row, int col, std::string_view text, Attr attr) {
  screen_.put(row, col, text, attr);
  int end = col + static_cast<int>(text.size());
  // The cursor ends after the text but stays on the grid: 10 characters at column 75 would end at
  // 85, so it stops at 79.
  set_cursor(row, end < kCols ? end : kCols - 1);
}

void Console::say_number(int row, int col, double value, std::string_view picture) {
  say(row, col, format_number(value, picture));
}

void Console::clear_eol(int row, int col) {
  screen_.fill(row, col, row, kCols - 1, ' ', colors_.standard);
  set_cursor(row, col);
}

void Console::box(int top, int left, int bottom, int right, bool dbl) {
  // code page 437: single ┌ ─ ┐ │ ┘ └, double ╔ ═ ╗ ║ ╝ ╚
  const uint8_t tl = dbl ? 0xC9 : 0xDA, h = dbl ? 0xCD : 0xC4, tr = dbl ? 0xBB : 0xBF;
  const uint8_t v = dbl ? 0xBA : 0xB3, br = dbl ? 0xBC : 0xD9, bl = dbl ? 0xC8 : 0xC0;
  Attr a = colors_.standard;
  screen_.fill(top, left, top, left, tl, a);
  screen_.fill(top, left + 1, top, right - 1, h, a);
  screen_.fill(top, right, top, right, tr, a);
  screen_.fill(top + 1, right, bottom - 1, right, v, a);
  screen_.fill(bottom, right, bottom, right, br, a);
  screen_.fill(bottom, left + 1, bottom, right - 1, h, a);
  screen_.fill(bottom, left, bottom, left, bl, a);
  screen_.fill(top + 1, left, bottom - 1, left, v, a);
  set_cursor(top + 1, left + 1);
}

void Console::blank(int top, int left, int bottom, int right) {
  screen_.fill(top, left, bottom, right, ' ', colors_.standard);
}

void Console::cls() {
  screen_.fill(0, 0, kRows - 1, kCols - 1, ' ', colors_.standard);
  set_cursor(0, 0);
}

void Console::set_cursor(int row, int col) {
  screen_.cursor_row = row;
  screen_.cursor_col = col;
}

void Console::restore(const SavedScreen& s) {
  if (!s.valid) return;
  // Whether the cursor shows is a current setting, not part of the saved picture.
  bool visible = screen_.cursor_visible;
  screen_ = s.screen;
  screen_.cursor_visible = visible;
}

void Console::restore_slot() {
  restore(slot_);
  slot_.valid = false;
}

Area Console::save_area(int top, int left, int bottom, int right) const {
  Area a{top, left, bottom, right, {}};
  // Positions off the grid still add a blank cell, so that restore_area can count through the
  // cells in the same row-by-row order.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      a.cells.push_back(r >= 0 && r < kRows && c >= 0 && c < kCols ? screen_.at(r, c) : Cell{});
  return a;
}

void Console::restore_area(const Area& a) {
  size_t i = 0;
  for (int r = a.top; r <= a.bottom; ++r)
    for (int c = a.left; c <= a.right; ++c, ++i)
      if (r >= 0 && r < kRows && c >= 0 && c < kCols) screen_.at(r, c) = a.cells[i];
}

void Console::stuff(std::string_view text) {
  // Read as unsigned, a byte such as 0x81 becomes code 129 and not a negative number.
  for (unsigned char c : text) buffer_.push_back(c);
}

void Console::set_hot_key(int code, HotKey routine) {
  if (!routine) {
    hot_.erase(code);
    return;
  }
  // With 32 keys bound, a new one is silently ignored, but a bound one can still get another
  // routine.
  if (hot_.size() >= 32 && !hot_.count(code)) return;
  hot_[code] = std::move(routine);
}

void Console::set_idle(IdleWork work) {
  idle_ = std::move(work);
  backend_->set_wake(idle_.wake);
}

namespace {
// Stands in when a quiet wait holds nothing open, since quiet_point() keeps nullptr for "not
// quiet".
const QuietPoint kNothingHeld;
}  // namespace

QuietWait::QuietWait(Console& con, const QuietPoint* point) : con_(con) {
  // The mark is for a wait still to start, hence the + 1: set with no wait running it marks depth
  // 1, and a wait nested in that one runs at depth 2 and is not quiet.
  con.quiet_.push_back({con.waits_ + 1, point ? point : &kNothingHeld});
  // What came meanwhile may go in at once.
  con.request_idle();
}

const QuietPoint* Console::quiet_point() const {
  if (in_hot_key() || quiet_.empty() || quiet_.back().wait != waits_) return nullptr;
  return quiet_.back().point;
}

void Console::run_idle() {
  // Cleared before the work runs, so a request made by the work itself is kept for a later pass.
  idle_due_ = false;
  if (idle_.run) idle_.run(*this);
}

void Console::show_note(std::string_view text, Attr attr) {
  // An older note must go first, or its text would be saved as the row underneath.
  take_down_note();
  note_ = save_area(23, 2, 23, 77);
  const int row = screen_.cursor_row, col = screen_.cursor_col;
  std::string line = " ";
  line += text.substr(0, 74);
  line += ' ';
  line.resize(76, ' ');
  screen_.put(23, 2, line, attr);
  set_cursor(row, col);
}

void Console::take_down_note() {
  if (!note_) return;
  restore_area(*note_);
  note_.reset();
}

int Console::wait() {
  // The destructor lowers the depth even when a routine or the break screen throws.
  struct Depth {
    int& n;
    explicit Depth(int& d) : n(++d) {}
    ~Depth() { --n; }
  } depth(waits_);
  for (;;) {
    int k;
    if (!buffer_.empty()) {
      k = buffer_.front();
      buffer_.pop_front();
    } else {
      if (idle_due_) run_idle();
      k = backend_->wait_key(screen_);
      if (k == key::Idle) {
        run_idle();
        continue;
      }
    }
    take_down_note();
    if (auto it = hot_.find(k); it != hot_.end()) {
      // A copy, because the table that holds the routine is moved away before the call.
      HotKey routine = it->second;
      // The routine gets an empty table of its own; the interrupted wait's
      // table, and the interrupted form's refresh (run only by that form's
      // own wait), come back however the routine ends.
      struct Suspended {
        Console& con;
        std::unordered_map<int, HotKey> kept;
        std::function<void()> refresh;
        ~Suspended() {
          con.hot_ = std::move(kept);
          con.after_hot_key = std::move(refresh);
          --con.hot_depth_;
        }
      };
      {
        Suspended suspended{*this, std::move(hot_), std::move(after_hot_key)};
        // A moved-from map has unspecified contents, so it is emptied explicitly.
        hot_.clear();
        after_hot_key = nullptr;
        ++hot_depth_;
        routine(*this, where);
      }
      // Called after the block has closed, when the interrupted form's own refresh is back in
      // place.
      if (after_hot_key) after_hot_key();
      continue;
    }
    if (k == key::AltC && on_break) {
      on_break(*this);
      continue;
    }
    last_key_ = k;
    return k;
  }
}

}  // namespace veldora::ui
