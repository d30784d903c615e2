#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace veldora::platform {
namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

int write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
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

Printer::Printer(PrinterTarget target) : target_(std::move(target)) {}

void Printer::print(std::string_view text) {
  pending_ += "\r\n";
  pending_.append(static_cast<std::size_t>(margin_), ' ');
  pending_ += text;
}

void Printer::finish() {
  if (pending_.empty()) return;
  for (;;) {
    std::string detail;
    int failure = target_.kind == PrinterTarget::Kind::file ? send_to_file(detail) : send_to_command(detail);
    if (failure == 0) break;
    ErrorReport r{ErrorClass::printer, *proc_at, *line_at, detail, target_.where, failure, {}, detail};
    if (!on_error) {
      pending_.clear();
      throw Error(std::move(r));
    }
    on_error(r);
  }
  pending_.clear();
}

int Printer::send_to_file(std::string& detail) const {
  int fd = ::open(target_.where.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    detail = "cannot open " + target_.where + ": " + std::strerror(err);
    return err;
  }
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  int err = write_all(fd, pending_);
  if (err != 0 && sized) {
    // A part of the report would be printed twice by the retry.
    if (::ftruncate(fd, st.st_size) != 0) detail = "(could not cut back) ";
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) detail += "cannot write " + target_.where + ": " + std::strerror(err);
  return err;
}

int Printer::send_to_command(std::string& detail) const {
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
  posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string command = target_.where;
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, command.data(), nullptr};
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, "/bin/sh", &s.actions, &s.attr, argv, environ);
  ::close(fds[0]);
  if (err != 0) {
    ::close(fds[1]);
    detail = "cannot start /bin/sh: " + std::string(std::strerror(err));
    return err;
  }
  {
    NoSigpipe guard;
    write_all(fds[1], pending_);  // what the command made of it, its status tells
    ::close(fds[1]);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      err = errno;
      detail = "cannot wait for " + command + ": " + std::strerror(err);
      return err;
    }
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
