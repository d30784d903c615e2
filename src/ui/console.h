// The screen, the keyboard and the current colours, as every routine sees them.
//
// Console owns the 25 x 80 grid and draws into it in the current standard
// (or enhanced) colour; it keeps the keyboard buffer into which routines
// stuff keys, the hot-key table, and the last key. Every key wait of the
// program (menus, forms, pick lists, the browser, message boxes) goes
// through wait(), which serves stuffed keys first, then hot keys, then the
// Alt-C break, and only then hands a key to its caller.
//
// Between keys the program may do work of its own (what arrives from
// outside while the operator types): the back end wakes a wait without a
// key, and the console runs the idle work, then waits on. Keys always come
// first. A quiet wait (the menus, the call field) is one at which that
// work may write the log; every other wait, and every wait inside a
// hot-key routine, only gathers.
//
// A hot-key routine runs with the hot keys of the wait it interrupted
// suspended: in its own waits only the keys it binds itself are served, so
// a hot key pressed inside a hot-key step (a question, a list, a form of
// the step) never runs a step nested. When the routine returns, the
// interrupted wait's table is back as it was.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/where.h"
#include "ui/backend.h"
#include "ui/color.h"
#include "ui/screen.h"

namespace veldora::ui {

class Console;

// A hot-key routine gets where the interrupted wait is (routine, line and
// the field being edited); the program's own routines ignore it.
using HotKey = std::function<void(Console&, const Where& interrupted)>;

// A saved rectangle of the screen.
struct Area {
  int top = 0, left = 0, bottom = -1, right = -1;
  std::vector<Cell> cells;
};

// A saved whole screen with its cursor.
struct SavedScreen {
  Screen screen;
  bool valid = false;
};

// What a quiet wait holds open that the idle work must have closed first
// (the worked-calls table under the call field), and how to open it again.
struct QuietPoint {
  std::function<void()> release;
  std::function<void()> retake;
};

// The program's work between keys: what wakes the waits, and what runs then.
struct IdleWork {
  Wake wake;
  std::function<void(Console&)> run;
};

class Console {
 public:
  explicit Console(Backend& backend) : backend_(&backend) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Backend& backend() { return *backend_; }

  // --- colours
  void set_color(std::string_view colour_string);
  void set_colors(Colors c) { colors_ = c; }
  Colors colors() const { return colors_; }

  // --- drawing, in the standard colour unless said otherwise; text is code page 437
  void say(int row, int col, std::string_view text);
  void say_enhanced(int row, int col, std::string_view text);
  void say_attr(int row, int col, std::string_view text, Attr attr);
  // A number formatted by a display picture ("9999", "9999.9", "#####").
  void say_number(int row, int col, double value, std::string_view picture);
  void clear_eol(int row, int col);
  void box(int top, int left, int bottom, int right, bool double_line);
  void blank(int top, int left, int bottom, int right);
  // Blanks the whole screen and puts the cursor at 0, 0.
  void cls();
  void set_cursor(int row, int col);
  void cursor_on(bool on) { screen_.cursor_visible = on; }

  // --- saving the screen
  SavedScreen save() const { return SavedScreen{screen_, true}; }
  void restore(const SavedScreen& s);
  void save_slot() { slot_ = save(); }
  void restore_slot();  // empties the slot; a second restore does nothing
  Area save_area(int top, int left, int bottom, int right) const;
  void restore_area(const Area& a);

  // --- keys
  // Waits for the next key, serving stuffed keys, hot keys and Alt-C; sets last_key.
  int wait();
  int last_key() const { return last_key_; }
  void set_last_key(int k) { last_key_ = k; }
  void stuff(int code) { buffer_.push_back(code); }
  void stuff(std::string_view cp437_text);
  void clear_buffer() { buffer_.clear(); }
  bool has_buffered() const { return !buffer_.empty(); }

  // Assigns a routine to a key, or with an empty routine removes it; at most 32 pairs.
  // Inside a hot-key routine this is the routine's own table.
  void set_hot_key(int code, HotKey routine);
  bool has_hot_key(int code) const { return hot_.count(code) != 0; }
  // True while a hot-key routine runs.
  bool in_hot_key() const { return hot_depth_ > 0; }

  // Set by the entry form while it reads: takes the field under the cursor
  // as if the cursor had left it and tests every field (ui::commit_form).
  std::function<bool()> form_commit;
  // Set by the entry form while it reads: run after a hot-key routine
  // returns, so the form shows what its variables hold now and puts the
  // cursor back in its field.
  std::function<void()> after_hot_key;

  // --- work between keys
  void set_idle(IdleWork work);
  // Runs the idle work at the start of the next wait, before it waits
  // (something came that a quiet wait may write).
  void request_idle() { idle_due_ = true; }
  // The quiet point of the wait now running, or nullptr when it is not a
  // quiet wait or a hot-key routine runs.
  const QuietPoint* quiet_point() const;
  // A one-line note on the message line (row 23, inside the frame) that
  // stands until the next key, when the row is put back as it was; colours
  // and cursor stay as they are. Text is code page 437.
  void show_note(std::string_view text, Attr attr);
  bool note_shown() const { return note_.has_value(); }

  // The break key's screen (Alt-C) and the fatal error path are supplied by
  // the error screens; without one, Alt-C is an ordinary key.
  std::function<void(Console&)> on_break;

  // --- what the error screens name: the routine now running, its line and
  // the field being edited; the tables and the printer read it too
  Where where;

  // --- sound and display
  void tone(double hz, double ticks) { backend_->tone(hz, ticks); }
  void flush() { backend_->show(screen_); }

 private:
  Backend* backend_;
  Screen screen_;
  Colors colors_ = parse_colors("W/N,N/W", Colors{});
  SavedScreen slot_;
  std::deque<int> buffer_;
  std::unordered_map<int, HotKey> hot_;
  int hot_depth_ = 0;
  int last_key_ = 0;
  IdleWork idle_;
  bool idle_due_ = false;
  int waits_ = 0;  // waits running, nested
  struct Quiet {
    int wait;  // the depth of the wait it marks
    const QuietPoint* point;
  };
  std::vector<Quiet> quiet_;
  std::optional<Area> note_;  // the row under the note
  friend class QuietWait;
  void run_idle();
  void take_down_note();
};

// Marks the waits of its scope at the current depth (a menu's, the call
// field's) as quiet; point says what they hold open. The idle work runs
// at the start of the first of them.
class QuietWait {
 public:
  explicit QuietWait(Console& con, const QuietPoint* point = nullptr);
  ~QuietWait() { con_.quiet_.pop_back(); }
  QuietWait(const QuietWait&) = delete;
  QuietWait& operator=(const QuietWait&) = delete;

 private:
  Console& con_;
};

// Sets the routine name (and line) reported by the error screens for the
// lifetime of a scope, and puts the caller's back after it.
class Proc {
 public:
  Proc(Console& con, std::string name, int line = 1)
      : con_(con), saved_(con.where.routine), saved_line_(con.where.line) {
    con.where.routine = std::move(name);
    con.where.line = line;
  }
  ~Proc() {
    con_.where.routine = saved_;
    con_.where.line = saved_line_;
  }
  Proc(const Proc&) = delete;
  Proc& operator=(const Proc&) = delete;

 private:
  Console& con_;
  std::string saved_;
  int saved_line_;
};

}  // namespace veldora::ui
