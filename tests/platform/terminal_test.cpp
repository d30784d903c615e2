// The curses back end driven headless on a pseudo-terminal: what reaches the
// terminal, keys typed into it, and the terminal's settings afterwards.
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "base/cp437.h"
#include "ui/keys.h"

// curses keeps the screen it prepared when newterm fails on an unknown
// terminal type; the program exits right after that, so it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\n"; }

namespace veldora::platform {
namespace {

using namespace std::chrono_literals;

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pseudo-terminal whose output is collected by a thread, so that a full
// repaint never blocks on a full buffer.
class Pty {
 public:
  Pty(int rows, int cols) {
    winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::abort();
    tcgetattr(slave, &found);
  }
  ~Pty() {
    stop_reader();
    ::close(master);
    ::close(slave);
  }

  void start_reader() {
    reader_ = std::thread([this] {
      char buf[4096];
      while (!stop_) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return;
        std::lock_guard lock(mutex_);
        out_.append(buf, static_cast<size_t>(n));
      }
    });
  }
  void stop_reader() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  // Everything the terminal got so far, from offset on.
  std::string output(size_t from = 0) {
    std::lock_guard lock(mutex_);
    return from < out_.size() ? out_.substr(from) : "";
  }
  size_t mark() {
    std::lock_guard lock(mutex_);
    return out_.size();
  }
  // The end of the output once the reader has caught up with what was written.
  size_t settled_mark() {
    size_t m = mark();
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(20ms);
      if (mark() == m) break;
      m = mark();
    }
    return m;
  }
  // Bounded wait until the output from offset on holds needle.
  bool wait_for(const std::string& needle, size_t from = 0) {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
      if (output(from).find(needle) != std::string::npos) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Bounded wait until the program has read everything typed.
  bool wait_input_taken() {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
      int n = 0;
      if (ioctl(slave, FIONREAD, &n) == 0 && n == 0) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void resize(int rows, int cols) {
    winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    ioctl(master, TIOCSWINSZ, &ws);
  }
  termios settings() const {
    termios t;
    tcgetattr(slave, &t);
    return t;
  }

  int master = -1, slave = -1;
  termios found{};

 private:
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string out_;
};

std::unique_ptr<Terminal> open_on(Pty& pty, const char* type) {
  std::string error;
  auto t = Terminal::open_on(pty.slave, pty.slave, type, error);
  EXPECT_TRUE(t) << error;
  return t;
}

ui::Screen framed_screen() {
  ui::Screen s;
  s.fill(0, 0, ui::kRows - 1, ui::kCols - 1, ' ', ui::make_attr(0, 3));
  s.put(0, 0, cp437("╔═╗"), ui::make_attr(15, 1));
  s.put(2, 2, "plain", ui::make_attr(7, 0));
  return s;
}

TEST(Terminal, ShowsColoursAndUnicodeThenOnlyChangedCells) {
  Pty pty(ui::kRows, ui::kCols);
  pty.start_reader();
  auto t = open_on(pty, "xterm-256color");
  ASSERT_TRUE(t);
  ui::Screen s = framed_screen();
  t->show(s);
  ASSERT_TRUE(pty.wait_for("plain"));
  std::string all = pty.output();
  EXPECT_NE(all.find("\x1b[97m"), std::string::npos) << "bright white as colour 15";
  EXPECT_NE(all.find("\x1b[44m"), std::string::npos) << "PC blue is curses blue (4)";
  EXPECT_NE(all.find("\x1b[46m"), std::string::npos) << "PC cyan (3) is curses cyan (6)";
  EXPECT_NE(all.find("╔═╗"), std::string::npos);

  size_t mark = pty.settled_mark();
  s.put(10, 40, "X", ui::make_attr(4, 7));
  t->show(s);
  ASSERT_TRUE(pty.wait_for("X", mark));
  std::string change = pty.output(mark);
  EXPECT_LT(change.size(), 64u) << change;
  EXPECT_EQ(change.find("plain"), std::string::npos);
  EXPECT_NE(change.find("\x1b[47m"), std::string::npos) << "white background";
  t->close();
}

TEST(Terminal, BrightColoursAreBoldWithEightColours) {
  Pty pty(ui::kRows, ui::kCols);
  pty.start_reader();
  auto t = open_on(pty, "xterm");
  ASSERT_TRUE(t);
  t->show(framed_screen());
  ASSERT_TRUE(pty.wait_for("plain"));
  std::string all = pty.output();
  EXPECT_EQ(all.find("\x1b[97m"), std::string::npos);
  EXPECT_TRUE(all.find("\x1b[1m") != std::string::npos || all.find("\x1b[0;1m") != std::string::npos) << "bold";
}

TEST(Terminal, KeysAndTheTerminalsSettings) {
  Pty pty(ui::kRows, ui::kCols);
  pty.start_reader();
  auto t = open_on(pty, "tmux-256color");
  ASSERT_TRUE(t);
  termios during = pty.settings();
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
  EXPECT_TRUE(during.c_lflag & ISIG) << "Ctrl-C must still end the program";
  EXPECT_FALSE(during.c_iflag & (IXON | ICRNL));

  ui::Screen s = framed_screen();
  pty.type("\x1b[1;5D\x13\r\xc3\xa4");
  EXPECT_EQ(t->wait_key(s), key::CtrlLeft);
  EXPECT_EQ(t->wait_key(s), key::Left) << "Ctrl-S reaches the program";
  EXPECT_EQ(t->wait_key(s), key::Enter);
  EXPECT_EQ(t->wait_key(s), 0x84);
  pty.type("\x1b");
  EXPECT_EQ(t->wait_key(s), key::Esc);

  size_t mark = pty.mark();
  t->close();
  EXPECT_TRUE(same_settings(pty.settings(), pty.found));
  EXPECT_TRUE(pty.wait_for("\x1b[?1049l", mark)) << "the alternate screen is left";
}

TEST(Terminal, AWatchedDescriptorOrThePeriodWakesAWaitAfterTheKeys) {
  Pty pty(ui::kRows, ui::kCols);
  pty.start_reader();
  auto t = open_on(pty, "tmux-256color");
  ASSERT_TRUE(t);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  t->set_wake({{p[0]}, 0});
  ui::Screen s = framed_screen();
  // Keys typed and a descriptor ready at once: the keys first.
  pty.type("ab");
  ASSERT_EQ(::write(p[1], "x", 1), 1);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(t->wait_key(s), 'a');
  EXPECT_EQ(t->wait_key(s), 'b');
  EXPECT_EQ(t->wait_key(s), key::Idle);
  char c;
  ASSERT_EQ(::read(p[0], &c, 1), 1);
  // An escape sequence half typed is read whole before a wake.
  pty.type("\x1b[1;5");
  ASSERT_EQ(::write(p[1], "x", 1), 1);
  auto k = std::async(std::launch::async, [&] { return t->wait_key(s); });
  std::this_thread::sleep_for(10ms);
  pty.type("D");
  EXPECT_EQ(k.get(), key::CtrlLeft);
  EXPECT_EQ(t->wait_key(s), key::Idle);
  ASSERT_EQ(::read(p[0], &c, 1), 1);
  // Nothing ready: the period ends the wait.
  t->set_wake({{p[0]}, 30});
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(t->wait_key(s), key::Idle);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 30ms);
  ::close(p[0]);
  ::close(p[1]);
  t->close();
}

TEST(Terminal, SmallWindowAsksForMoreAndDropsKeysUntilResized) {
  Pty pty(20, 70);
  pty.start_reader();
  auto t = open_on(pty, "xterm-256color");
  ASSERT_TRUE(t);
  ui::Screen s = framed_screen();
  auto key = std::async(std::launch::async, [&] { return t->wait_key(s); });
  ASSERT_TRUE(pty.wait_for("Please make this window at least 80 columns by 25 rows (now 70x20)."));
  EXPECT_EQ(pty.output().find("plain"), std::string::npos);
  pty.type("x");
  ASSERT_TRUE(pty.wait_input_taken());
  size_t mark = pty.mark();
  pty.resize(25, 80);
  raise(SIGWINCH);
  ASSERT_TRUE(pty.wait_for("plain", mark));
  pty.type("y");
  ASSERT_EQ(key.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(key.get(), 'y');

  mark = pty.settled_mark();
  pty.resize(30, 100);
  raise(SIGWINCH);
  pty.type("z");
  EXPECT_EQ(t->wait_key(s), 'z');
  EXPECT_TRUE(pty.wait_for("plain", mark)) << "a resize repaints the whole screen";
}

TEST(Terminal, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string error;
  EXPECT_FALSE(Terminal::open_on(fds[0], fds[1], "xterm", error));
  EXPECT_EQ(error, "not a terminal");
  ::close(fds[0]);
  ::close(fds[1]);

  Pty pty(ui::kRows, ui::kCols);
  EXPECT_FALSE(Terminal::open_on(pty.slave, pty.slave, "no-such-terminal", error));
  EXPECT_EQ(error, "unknown terminal type \"no-such-terminal\"");
  EXPECT_FALSE(Terminal::open_on(pty.slave, pty.slave, "dumb", error));
  EXPECT_EQ(error, "terminal type \"dumb\" cannot place the cursor");
  EXPECT_TRUE(same_settings(pty.settings(), pty.found));
  // Nothing of the refused attempt is left armed: the next open works.
  EXPECT_TRUE(open_on(pty, "xterm"));
}

// The terminal as a child process leaves it, ended by a signal or exit().
struct Ending {
  const char* what;
  int signal;            // 0: ends by exit(3)
  bool ignored = false;  // the signal was ignored when the program started (nohup)
};

// A child must not inherit the test runner's ignored signals.
void default_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
}

TEST(Terminal, EveryWayOutRestoresTheTerminal) {
  const Ending endings[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT},   {"SIGHUP", SIGHUP},
                            {"SIGSEGV", SIGSEGV}, {"SIGABRT", SIGABRT}, {"SIGBUS", SIGBUS},
                            {"SIGFPE", SIGFPE},   {"exit()", 0},        {"ignored SIGHUP", SIGHUP, true}};
  for (const auto& e : endings) {
    Pty pty(ui::kRows, ui::kCols);
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      default_signals();
      if (e.ignored) signal(e.signal, SIG_IGN);
      std::string error;
      auto t = Terminal::open_on(pty.slave, pty.slave, "xterm-256color", error);
      if (!t) _exit(90);
      if (e.signal) raise(e.signal);
      std::exit(3);
    }
    int status = 0;
    // The child writes only the few bytes of its start and end: no reader needed.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (e.signal && !e.ignored) {
      ASSERT_TRUE(WIFSIGNALED(status)) << e.what << " status " << status;
      EXPECT_EQ(WTERMSIG(status), e.signal) << e.what;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << e.what;
      EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    EXPECT_TRUE(same_settings(pty.settings(), pty.found)) << e.what;
    pty.start_reader();
    EXPECT_TRUE(pty.wait_for("\x1b[?1049l")) << e.what << ": the alternate screen is left";
    EXPECT_TRUE(pty.wait_for("\x1b[?25h")) << e.what << ": the cursor is shown";
  }
}

TEST(Terminal, CtrlCEndsTheProgram) {
  Pty pty(ui::kRows, ui::kCols);
  std::fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    default_signals();
    // The pseudo-terminal becomes the child's own, so Ctrl-C signals it.
    setsid();
    ioctl(pty.slave, TIOCSCTTY, 0);
    std::string error;
    auto t = Terminal::open_on(pty.slave, pty.slave, "xterm-256color", error);
    if (!t) _exit(90);
    for (;;) t->wait_key(ui::Screen{});
  }
  pty.start_reader();
  ASSERT_TRUE(pty.wait_for("\x1b[?1049h"));
  pty.type("\x03");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(pty.wait_for("\x1b[?1049l"));
}

}  // namespace
}  // namespace veldora::platform
