#include "support/child_process.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace testing_support {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Child::Child(ChildSetup setup)
    : setup_(std::move(setup)),
      words_{setup_.program},
      environment_(setup_.environment.value_or(std::vector<std::string>{})),
      directory_(setup_.directory.string()) {
  words_.insert(words_.end(), setup_.args.begin(), setup_.args.end());
  argv_ = Pointers(words_);
  envp_ = Pointers(environment_);
}

pid_t Child::Start() const {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) Become();
  return pid;
}

// Only calls that are safe between a fork and an exec while the test runs threads of its own.
void Child::Become() const {
  if (setup_.own_terminal) {
    setsid();
    ioctl(setup_.in, TIOCSCTTY, 0);
  }
  // Each stream's descriptor out of the way of the three first, should one of them be given.
  int streams[3] = {setup_.in, setup_.out, setup_.err};
  for (int at = 0; at < 3; ++at) {
    if (streams[at] < 0) streams[at] = open("/dev/null", at == 0 ? O_RDONLY : O_WRONLY);
    if (streams[at] < 3) streams[at] = fcntl(streams[at], F_DUPFD, 3);
  }
  for (int at = 0; at < 3; ++at) dup2(streams[at], at);
  // Whatever else the test holds open (another run's pipes, made meanwhile by another thread)
  // is none of the program's: a pipe it held would never see its end.
  close_range(3, ~0U, 0);
  if (!directory_.empty() && chdir(directory_.c_str()) != 0) _exit(126);
  // Signals the test (or a job shell) ignores or blocks would stay so across the exec.
  struct sigaction by_default = {};
  by_default.sa_handler = SIG_DFL;
  for (int number = 1; number < NSIG; ++number) sigaction(number, &by_default, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  execve(setup_.program.c_str(), argv_.data(), setup_.environment ? envp_.data() : environ);
  _exit(127);
}

pid_t StartChild(ChildSetup setup) { return Child(std::move(setup)).Start(); }

int ExitStatusOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

int WaitForExit(pid_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) == pid) return ExitStatusOf(status);
    if (errno != EINTR) return -1;
  }
}

Pipe::Pipe() {
  if (pipe(ends_) != 0) throw std::runtime_error("pipe failed");
}

Pipe::~Pipe() {
  CloseRead();
  CloseWrite();
}

void Pipe::CloseRead() {
  if (ends_[0] >= 0) close(ends_[0]);
  ends_[0] = -1;
}

void Pipe::CloseWrite() {
  if (ends_[1] >= 0) close(ends_[1]);
  ends_[1] = -1;
}

}  // namespace testing_support
