#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/error.h"

namespace veldora::platform::restore {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
constexpr size_t kHandled = std::size(kEndSignals) + std::size(kCrashSignals) + 1;  // + SIGWINCH

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Two buffers for the exit sequence: the one not in use is filled, then made
// current, so a handler never reads a half-written sequence.
struct ExitBytes {
  char bytes[512];
  size_t len;
};
ExitBytes g_exit[2];
std::atomic<int> g_exit_current{0};

std::atomic<bool> g_armed{false};
std::atomic<bool> g_settings_pending{false};
int g_in_fd = -1, g_out_fd = -1;
bool g_same_tty = true;
struct termios g_in_saved, g_out_saved;
int g_pipe[2] = {-1, -1};
int g_signals[kHandled];
struct sigaction g_old[kHandled];
size_t g_installed = 0;
bool g_atexit_registered = false;
alignas(16) char g_alt_stack[64 * 1024];

[[noreturn]] void fail(const char* text) {
  throw Error(ErrorReport{ErrorClass::other, "TERMINAL", 0, text, "", errno, {}, {}});
}

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a hung-up terminal takes nothing; there is nobody left to tell
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void put_back() {
  tcsetattr(g_in_fd, TCSANOW, &g_in_saved);
  if (!g_same_tty) tcsetattr(g_out_fd, TCSANOW, &g_out_saved);
}

void on_fatal_signal(int sig) {
  int saved_errno = errno;
  restore_now();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered with the default action as soon as this handler returns
  errno = saved_errno;
}

void on_resize(int) {
  int saved_errno = errno;
  char b = 1;
  if (g_pipe[1] >= 0) (void)!write(g_pipe[1], &b, 1);  // a full pipe already says "resized"
  errno = saved_errno;
}

void at_exit() { restore_now(); }

void install(int sig, void (*handler)(int), int flags, bool keep_ignored) {
  struct sigaction sa;
  // A signal ignored on purpose (nohup) stays ignored.
  if (keep_ignored && sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN) return;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  if (sigaction(sig, &sa, &g_old[g_installed]) != 0) fail("cannot install signal handler");
  g_signals[g_installed++] = sig;
}

void ensure_alt_stack() {
  // A stack overflow's SIGSEGV needs a stack of its own to restore anything.
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t st;
  st.ss_sp = g_alt_stack;
  st.ss_size = sizeof g_alt_stack;
  st.ss_flags = 0;
  if (sigaltstack(&st, nullptr) != 0) fail("cannot set the signal stack");
}

}  // namespace

void arm(int in_fd, int out_fd) {
  if (g_armed.load()) fail("terminal already taken over");
  g_in_fd = in_fd;
  g_out_fd = out_fd;
  if (tcgetattr(in_fd, &g_in_saved) != 0 || tcgetattr(out_fd, &g_out_saved) != 0) fail("cannot read terminal settings");
  struct stat in_st, out_st;
  if (fstat(in_fd, &in_st) != 0 || fstat(out_fd, &out_st) != 0) fail("cannot read terminal settings");
  g_same_tty = in_st.st_rdev == out_st.st_rdev;
  if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) fail("cannot create resize pipe");
  g_exit[0].len = g_exit[1].len = 0;
  ensure_alt_stack();
  g_installed = 0;
  for (int sig : kEndSignals) install(sig, on_fatal_signal, SA_ONSTACK, true);
  for (int sig : kCrashSignals) install(sig, on_fatal_signal, SA_ONSTACK | SA_RESETHAND, sig == SIGQUIT);
  install(SIGWINCH, on_resize, SA_RESTART, false);
  if (!g_atexit_registered) {
    if (std::atexit(at_exit) != 0) fail("cannot register exit handler");
    g_atexit_registered = true;
  }
  g_settings_pending = true;
  g_armed = true;
}

void set_exit_sequence(std::string_view bytes) {
  int next = 1 - g_exit_current.load();
  size_t n = bytes.size() < sizeof g_exit[next].bytes ? bytes.size() : sizeof g_exit[next].bytes;
  std::memcpy(g_exit[next].bytes, bytes.data(), n);
  g_exit[next].len = n;
  g_exit_current.store(next);
}

int resize_fd() { return g_pipe[0]; }

bool armed() { return g_armed.load(); }

void put_back_settings() {
  if (g_settings_pending.exchange(false)) put_back();
}

void restore_now() {
  if (!g_armed.exchange(false)) return;
  // CAN first: it ends an escape sequence that curses may have been halfway through.
  write_all(g_out_fd, "\x18", 1);
  const ExitBytes& e = g_exit[g_exit_current.load()];
  write_all(g_out_fd, e.bytes, e.len);
  if (g_settings_pending.exchange(false)) put_back();
}

void disarm() {
  g_armed = false;
  g_settings_pending = false;
  // Putting back a handler that sigaction itself returned cannot fail.
  for (size_t i = g_installed; i-- > 0;) sigaction(g_signals[i], &g_old[i], nullptr);
  g_installed = 0;
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace veldora::platform::restore
