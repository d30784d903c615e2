#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace veldora::platform {
namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000 * 1000));
}

// Writes all bytes to a descriptor opened without blocking, waiting while
// it is full; ETIMEDOUT when the deadline passes first.
int write_all(int fd, const std::string& bytes, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    const int wait = remaining_ms(deadline);
    if (wait == 0) return ETIMEDOUT;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, wait) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

std::string seconds_text(std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// A command that stops reading early must not kill the program with
// SIGPIPE: while this lives, such a write fails with EPIPE instead.
class NoSigpipe {
 public:
  NoSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    active_ = ::sigaction(SIGPIPE, &ignore, &old_) == 0;
  }
  ~NoSigpipe() {
    if (active_) ::sigaction(SIGPIPE, &old_, nullptr);
  }
  NoSigpipe(const NoSigpipe&) = delete;
  NoSigpipe& operator=(const NoSigpipe&) = delete;

 private:
  struct sigaction old_ {};
  bool active_ = false;
};

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

}  // namespace

PrinterTarget PrinterTarget::parse(std::string_view setting) {
  PrinterTarget t;
  if (setting.empty()) return t;
  if (setting.front() == '|') {
    t.kind = Kind::command;
    t.where = std::string(setting.substr(1));
  } else {
    t.where = std::string(setting);
  }
  return t;
}

std::string PrinterTarget::problem(std::string_view setting) {
  if (setting.empty()) return "printer target is empty";
  if (setting.front() == '|' && blank(setting.substr(1))) return "no command after '|' in printer target";
  return {};
}

Printer::Printer(PrinterTarget target, std::string data_dir)
    : target_(std::move(target)), data_dir_(std::move(data_dir)) {}

void Printer::print(std::string_view text) {
  pending_ += "\r\n";
  pending_.append(static_cast<std::size_t>(margin_), ' ');
  pending_ += text;
}

void Printer::finish() {
  if (pending_.empty()) return;
  for (;;) {
    std::string detail;
    const Clock::time_point deadline = Clock::now() + time_limit;
    int failure = target_.kind == PrinterTarget::Kind::file ? send_to_file(detail, deadline)
                                                            : send_to_command(detail, deadline);
    if (failure == 0) break;
    ErrorReport r{ErrorClass::printer, where->routine, where->line, detail, target_.where, failure, {}, detail};
    if (!on_error) {
      pending_.clear();
      throw Error(std::move(r));
    }
    on_error(r);
  }
  pending_.clear();
}

int Printer::send_to_file(std::string& detail, Clock::time_point deadline) const {
  // Without blocking: a named pipe that nobody reads is refused at once, or
  // fills up until the deadline, instead of stopping the program.
  const std::string& where = target_.where;
  const std::string path = where.empty() || where.front() == '/' || data_dir_ == "." ? where : data_dir_ + "/" + where;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    int err = errno;
    detail = "cannot open " + target_.where + ": " + std::strerror(err);
    return err;
  }
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  int err = write_all(fd, pending_, deadline);
  if (err != 0 && sized && S_ISREG(st.st_mode)) {
    // A part of the report would be printed twice by the retry.
    if (::ftruncate(fd, st.st_size) != 0) detail = "(could not cut back) ";
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == ETIMEDOUT)
    detail += target_.where + " took no report within " + seconds_text(time_limit);
  else if (err != 0)
    detail += "cannot write " + target_.where + ": " + std::strerror(err);
  return err;
}

int Printer::send_to_command(std::string& detail, Clock::time_point deadline) const {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    int err = errno;
    detail = std::string("cannot make a pipe: ") + std::strerror(err);
    return err;
  }
  SpawnSetup s;
  posix_spawn_file_actions_adddup2(&s.actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&s.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&s.actions, STDOUT_FILENO, STDERR_FILENO);
  // The command gets the signals as a shell started it would.
  sigset_t none, pipe_only;
  sigemptyset(&none);
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setsigdefault(&s.attr, &pipe_only);
  // A group of its own, so that a command past its time is killed with
  // everything it started.
  posix_spawnattr_setpgroup(&s.attr, 0);
  posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::string command = target_.where;
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, command.data(), nullptr};
  // Outside the current directory the shell first goes to the data
  // directory, then runs the command as a shell of its own would.
  std::string in_dir = "cd -- \"$0\" && exec /bin/sh -c \"$1\"", dir = data_dir_;
  char* argv_in_dir[] = {sh, dash_c, in_dir.data(), dir.data(), command.data(), nullptr};
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, "/bin/sh", &s.actions, &s.attr, data_dir_ == "." ? argv : argv_in_dir, environ);
  ::close(fds[0]);
  if (err != 0) {
    ::close(fds[1]);
    detail = "cannot start /bin/sh: " + std::string(std::strerror(err));
    return err;
  }
  {
    NoSigpipe guard;
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    // What the command made of the report its status tells; only a full
    // pipe past the deadline counts here.
    err = write_all(fds[1], pending_, deadline);
    ::close(fds[1]);
  }
  int status = 0;
  for (;;) {
    const pid_t done = err == ETIMEDOUT ? 0 : ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      err = errno;
      detail = "cannot wait for " + command + ": " + std::strerror(err);
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return err;
    }
    if (err == ETIMEDOUT || remaining_ms(deadline) == 0) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      detail = command + " did not finish within " + seconds_text(time_limit);
      return ETIMEDOUT;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A command that ends well has accepted the report, read to the end or not.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  if (WIFEXITED(status)) {
    detail = command + " ended with status " + std::to_string(WEXITSTATUS(status));
    return WEXITSTATUS(status);
  }
  detail = command + " ended by signal " + std::to_string(WTERMSIG(status));
  return 128 + WTERMSIG(status);
}

}  // namespace veldora::platform
