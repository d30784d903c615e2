// The real back end: the program's 25 x 80 screen on a curses terminal.
//
// Terminal owns the terminal from open() until close() (or its
// destruction): it shows the grid, flushing only the cells that changed
// since the last flush, reads the raw bytes of the keyboard itself and turns
// them into key codes with KeyDecoder, and rings the bell for tones. Code
// page 437 becomes Unicode per cell here and nowhere else; the process runs
// with a UTF-8 character type (LC_CTYPE only, so numbers keep their point).
//
// Invariants: at most one Terminal is open in a process; while it is open the
// terminal is put back as it was found on every way out (terminal_restore.h).
// A window smaller than 80 x 25 shows a request for a larger one instead of
// the screen, and keys typed meanwhile are dropped; a resize repaints all.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"
#include "ui/backend.h"
#include "ui/screen.h"

struct screen;  // curses' SCREEN

namespace veldora::platform {

// Whether standard input and standard output are both terminals.
bool stdio_is_terminal();

class Terminal : public ui::Backend {
 public:
  // Takes over the terminal on standard input and output. When that cannot
  // be done (no terminal, an unknown TERM or one that cannot place the
  // cursor, no UTF-8 locale) returns nullptr with a one-line reason in error.
  static std::unique_ptr<Terminal> open(std::string& error);
  // The same on given descriptors and terminal type (nullptr: $TERM).
  static std::unique_ptr<Terminal> open_on(int in_fd, int out_fd, const char* term_type, std::string& error);
  // open(), printing "program: reason" to stderr on failure.
  static std::unique_ptr<Terminal> open_or_report(std::string_view program);

  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back as it was found; later calls do nothing.
  void close();

  // Waits for a key, or a wake: one of the watched descriptors can be
  // read, or the period passed without a key. Keys typed come first, and a
  // key half read (an escape sequence) is read whole before a wake.
  int wait_key(const ui::Screen& screen) override;
  void set_wake(const ui::Wake& wake) override { wake_ = wake; }
  void show(const ui::Screen& screen) override;
  void tone(double hz, double ticks) override;

  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  Terminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  void start();
  void take_settings();
  void update_exit_sequence();
  void resize();
  void paint();
  void paint_request();
  void put_cell(int row, int col, const ui::Cell& cell);
  short pair_for(short fg, short bg);
  bool take_resize();
  void read_input();

  int in_fd_, out_fd_;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  ::screen* scr_ = nullptr;
  bool armed_ = false;
  int rows_ = 0, cols_ = 0;
  int colours_ = 0;
  bool fits_ = false;
  KeyDecoder decoder_;
  ui::Wake wake_;
  ui::Screen wanted_;       // the screen the program last gave
  ui::Screen drawn_;        // what the curses window holds
  bool drawn_valid_ = false;
  bool request_drawn_ = false;
  std::optional<bool> cursor_shown_;
  std::array<short, 256> pairs_{};  // by curses fg * 16 + bg; 0 = none yet
  short next_pair_ = 1;
};

}  // namespace veldora::platform
