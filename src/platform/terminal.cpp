#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "base/error.h"
#include "platform/cell_look.h"
#include "platform/small_window.h"
#include "platform/terminal_restore.h"
#include "ui/keys.h"

namespace veldora::platform {
namespace {

using std::chrono::milliseconds;

[[noreturn]] void fail(const char* text, int os_error = 0) {
  throw Error(ErrorReport{ErrorClass::other, "TERMINAL", 0, text, "", os_error, {}, {}});
}

bool utf8_ctype() {
  const char* set = nl_langinfo(CODESET);
  return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// Only the character type changes: LC_NUMERIC must stay "C" for the
// program's number formats.
bool select_utf8_ctype() {
  if (std::setlocale(LC_CTYPE, "") && utf8_ctype()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) && utf8_ctype()) return true;
  return false;
}

// A terminfo string without its "$<5>" padding, which only a slow terminal needs.
std::string capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

constexpr int kBlockedWhileClosing[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH};

}  // namespace

bool stdio_is_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::unique_ptr<Terminal> Terminal::open(std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return nullptr;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  return open_on(STDIN_FILENO, STDOUT_FILENO, nullptr, error);
}

std::unique_ptr<Terminal> Terminal::open_or_report(std::string_view program) {
  std::string why;
  auto t = open(why);
  if (!t) {
    std::string line = std::string(program) + ": " + why + "\n";
    std::fputs(line.c_str(), stderr);
  }
  return t;
}

std::unique_ptr<Terminal> Terminal::open_on(int in_fd, int out_fd, const char* term_type, std::string& error) {
  if (!isatty(in_fd) || !isatty(out_fd)) {
    error = "not a terminal";
    return nullptr;
  }
  if (!select_utf8_ctype()) {
    error = "no UTF-8 character type is installed (LC_CTYPE)";
    return nullptr;
  }
  const char* type = term_type ? term_type : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "TERM is not set";
    return nullptr;
  }
  std::unique_ptr<Terminal> t(new Terminal(in_fd, out_fd));
  // The handlers go in before curses starts, so it installs none of its own.
  restore::arm(in_fd, out_fd);
  t->armed_ = true;
  int out_dup = dup(out_fd), in_dup = dup(in_fd);
  if (out_dup >= 0) t->out_ = fdopen(out_dup, "w");
  if (in_dup >= 0) t->in_ = fdopen(in_dup, "r");
  if (!t->out_ || !t->in_) {
    int e = errno;
    if (!t->out_ && out_dup >= 0) ::close(out_dup);
    if (!t->in_ && in_dup >= 0) ::close(in_dup);
    fail("cannot open the terminal", e);
  }
  t->scr_ = newterm(type, t->out_, t->in_);
  if (t->scr_ == nullptr) {
    error = std::string("unknown terminal type \"") + type + "\"";
    return nullptr;
  }
  if (capability("cup").empty()) {
    error = std::string("terminal type \"") + type + "\" cannot place the cursor";
    return nullptr;
  }
  t->start();
  return t;
}

Terminal::~Terminal() { close(); }

void Terminal::start() {
  set_term(scr_);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the bytes are decoded by KeyDecoder, for every terminal alike
  scrollok(stdscr, FALSE);
  take_settings();
  colours_ = has_colors() && start_color() == OK ? COLORS : 0;
  resize();
  update_exit_sequence();
}

// Ctrl-S is Left and Ctrl-Q an ordinary key, so flow control goes; Ctrl-V
// and Ctrl-O are keys too (IEXTEN). Ctrl-C still ends the program (ISIG).
void Terminal::take_settings() {
  struct termios t;
  if (tcgetattr(in_fd_, &t) != 0) fail("cannot read terminal settings", errno);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(in_fd_, TCSANOW, &t) != 0) fail("cannot change terminal settings", errno);
  def_prog_mode();  // curses puts these back after a suspend (Ctrl-Z)
}

void Terminal::update_exit_sequence() {
  std::string seq = capability("sgr0") + capability("op") + capability("cnorm");
  std::string leave = capability("rmcup");
  if (leave.empty()) leave = capability("clear");
  if (leave.empty()) {
    // Without an alternate screen nor a way to clear it, the prompt comes back
    // below the program's screen.
    std::string cup = capability("cup");
    if (!cup.empty() && rows_ > 0) {
      const char* at = tiparm(cup.c_str(), rows_ - 1, 0);
      if (at) leave = at;
    }
    leave += "\r\n";
  }
  restore::set_exit_sequence(seq + leave);
}

void Terminal::close() {
  if (!scr_ && !armed_ && !out_ && !in_) return;
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : kBlockedWhileClosing) sigaddset(&block, sig);
  // A signal now would restore a second time over a half-closed curses.
  pthread_sigmask(SIG_BLOCK, &block, &old);
  if (scr_) {
    set_term(scr_);
    endwin();
  }
  if (armed_) {
    restore::put_back_settings();
    restore::disarm();
    armed_ = false;
  }
  if (scr_) {
    delscreen(scr_);
    scr_ = nullptr;
  }
  if (out_) std::fclose(out_);
  if (in_) std::fclose(in_);
  out_ = in_ = nullptr;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void Terminal::resize() {
  int r = LINES, c = COLS;
  struct winsize ws;
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    r = ws.ws_row;
    c = ws.ws_col;
  }
  if ((r != LINES || c != COLS) && resizeterm(r, c) == ERR) fail("cannot resize the screen");
  bool changed = r != rows_;
  rows_ = r;
  cols_ = c;
  fits_ = window_fits(r, c);
  drawn_valid_ = false;
  request_drawn_ = false;
  clearok(curscr, TRUE);
  if (changed) update_exit_sequence();
}

short Terminal::pair_for(short fg, short bg) {
  short& p = pairs_[static_cast<size_t>(fg * 8 + bg)];
  if (p != 0) return p;
  // A terminal with fewer pairs than the screens use shows the rest in its default colours.
  if (next_pair_ >= COLOR_PAIRS) return 0;
  if (init_pair(next_pair_, fg, bg) == ERR) fail("cannot set up a colour pair");
  p = next_pair_++;
  return p;
}

void Terminal::put_cell(int row, int col, const ui::Cell& cell) {
  CellLook look = cell_look(cell.attr, colours_);
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.reverse) a |= A_REVERSE;
  short pair = colours_ >= 8 ? pair_for(look.fg, look.bg) : 0;
  wchar_t wc[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
  cchar_t cc;
  if (setcchar(&cc, wc, a, pair, nullptr) == ERR) fail("cannot build a screen cell");
  // At the window's bottom-right corner the cell is written but the cursor
  // cannot advance, which curses reports as ERR.
  if (mvwadd_wch(stdscr, row, col, &cc) == ERR && !(row == LINES - 1 && col == COLS - 1))
    fail("cannot write to the screen");
}

void Terminal::paint_request() {
  if (!request_drawn_) {
    werase(stdscr);
    auto lines = small_window_text(rows_, cols_);
    int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows_; ++i) {
      int left = std::max(0, (cols_ - static_cast<int>(lines[i].size())) / 2);
      // Only a line ending in the bottom-right corner can fail, after it is written.
      (void)mvwaddnstr(stdscr, top + static_cast<int>(i), left, lines[i].c_str(), cols_ - left);
    }
    request_drawn_ = true;
  }
  if (cursor_shown_ != false) {
    (void)curs_set(0);  // ERR: the terminal cannot hide its cursor
    cursor_shown_ = false;
  }
  if (wnoutrefresh(stdscr) == ERR || doupdate() == ERR) fail("cannot update the screen");
}

void Terminal::paint() {
  if (!fits_) {
    paint_request();
    return;
  }
  if (!drawn_valid_) werase(stdscr);
  for (int r = 0; r < ui::kRows; ++r)
    for (int c = 0; c < ui::kCols; ++c)
      if (!drawn_valid_ || !(drawn_.at(r, c) == wanted_.at(r, c))) put_cell(r, c, wanted_.at(r, c));
  drawn_ = wanted_;
  drawn_valid_ = true;
  bool visible = wanted_.cursor_visible;
  if (cursor_shown_ != visible) {
    (void)curs_set(visible ? 1 : 0);  // ERR: the terminal cannot hide its cursor
    cursor_shown_ = visible;
  }
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible)
    wmove(stdscr, std::clamp(wanted_.cursor_row, 0, ui::kRows - 1), std::clamp(wanted_.cursor_col, 0, ui::kCols - 1));
  if (wnoutrefresh(stdscr) == ERR || doupdate() == ERR) fail("cannot update the screen");
}

bool Terminal::take_resize() {
  bool any = false;
  char buf[64];
  while (read(restore::resize_fd(), buf, sizeof buf) > 0) any = true;
  return any;
}

void Terminal::read_input() {
  char buf[512];
  ssize_t n = read(in_fd_, buf, sizeof buf);
  if (n > 0) {
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  fail(n == 0 ? "the terminal was closed" : "cannot read the keyboard", n == 0 ? 0 : errno);
}

void Terminal::show(const ui::Screen& screen) {
  set_term(scr_);
  wanted_ = screen;
  if (take_resize()) resize();
  paint();
}

int Terminal::wait_key(const ui::Screen& screen) {
  show(screen);
  const auto started = std::chrono::steady_clock::now();
  std::vector<pollfd> fds;
  for (;;) {
    if (auto k = decoder_.next()) return *k;
    fds.assign({{in_fd_, POLLIN, 0}, {restore::resize_fd(), POLLIN, 0}});
    // While a key is half read only the terminal counts, so that the
    // silence that ends a lone Esc is measured.
    if (!decoder_.waiting())
      for (int fd : wake_.fds) fds.push_back({fd, POLLIN, 0});
    int timeout = -1;
    if (decoder_.waiting()) {
      timeout = static_cast<int>(std::max<milliseconds::rep>(1, decoder_.wait_left().count()));
    } else if (wake_.period_ms > 0) {
      // A key half read is finished first; then the period ends the wait.
      const auto waited = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started);
      const auto left = wake_.period_ms - waited.count();
      if (left <= 0) return key::Idle;
      timeout = static_cast<int>(left);
    }
    auto before = std::chrono::steady_clock::now();
    int rc = poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout);
    if (rc < 0 && errno != EINTR) fail("cannot wait for the keyboard", errno);
    auto waited = std::chrono::ceil<milliseconds>(std::chrono::steady_clock::now() - before);
    // Input before the resize: what was typed while the window was small is dropped.
    if (rc > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
      read_input();
    else
      decoder_.idle(waited);
    if (!fits_)
      while (decoder_.next()) {
      }
    if (rc > 0 && (fds[1].revents & POLLIN) && take_resize()) {
      resize();
      paint();
    }
    // A descriptor to serve: after the keys that are there.
    if (rc > 0 && !decoder_.waiting() && !decoder_.ready())
      for (std::size_t i = 2; i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) return key::Idle;
  }
}

void Terminal::tone(double hz, double ticks) {
  set_term(scr_);
  if (hz > 0) (void)beep();  // ERR: the terminal has neither bell nor flash
  if (ticks > 0) {
    // The next tone or pause follows after this one's length, as the operator would hear it.
    auto length = std::chrono::duration<double>(std::min(ticks / 18.2, 1.0));
    std::this_thread::sleep_for(length);
  }
}

}  // namespace veldora::platform
