// What a crash handler needs lives in one static record, written only while the signals that
// read it are blocked: the handler then writes the leave string with write(2) and restores the
// line modes with tcsetattr, both async-signal-safe, and raises the signal again with its
// default action. Suspend, resume and resize only set flags here; the program services them at
// its events and while it waits for a key, between two writes to the terminal. Once continued
// the program takes the terminal again only when it is in the foreground: a job continued in
// the background (`bg`, or a SIGCONT while it was stopped) leaves the terminal to the shell
// until `fg`, and reads no key meanwhile.
#include "platform/posix/terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/output_writes.h"
#include "platform/posix/signal_handlers.h"

namespace platform {
namespace {

constexpr std::size_t kLeaveCapacity = 512;

struct RestoreRecord {
  int input_fd = -1;
  termios saved{};
  int display_fd = -1;
  char leave[kLeaveCapacity] = {};
  std::size_t leave_length = 0;
};
RestoreRecord record;

std::atomic<bool> suspend_requested{false};
std::atomic<bool> resumed{false};
std::atomic<bool> resized{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// Until the console installs its own handlers (and after it gives them back) these end the
// program at once, which must not leave the terminal in the program's modes either.
constexpr auto kEndingSignals = [] {
  std::array<int, 2 + std::size(kEndRequestSignals)> all{SIGINT, SIGQUIT};
  std::copy(std::begin(kEndRequestSignals), std::end(kEndRequestSignals), all.begin() + 2);
  return all;
}();
constexpr int kSessionSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

struct sigaction previous[NSIG];

// A terminal that takes nothing at the end must not hold the program there: its modes are
// set back all the same.
void WriteAll(int fd, const char* bytes, std::size_t length) { WriteOutput(fd, bytes, length); }

void RestoreTerminal() {
  if (record.display_fd >= 0) WriteAll(record.display_fd, record.leave, record.leave_length);
  if (record.input_fd >= 0) tcsetattr(record.input_fd, TCSANOW, &record.saved);
}

extern "C" void OnFatalSignal(int signal_number) {
  int saved_errno = errno;
  RestoreTerminal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered with the default action once this handler returns
  errno = saved_errno;
}

extern "C" void OnSessionSignal(int signal_number) {
  if (signal_number == SIGTSTP) suspend_requested.store(true);
  if (signal_number == SIGCONT) resumed.store(true);
  if (signal_number == SIGWINCH) resized.store(true);
  WakeInputWait();
}

void Install(int signal_number, void (*handler)(int), struct sigaction* before = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key must wake up
  sigaction(signal_number, &action, before);
}

// Gives a signal back to what it was before the guard, unless a handler installed after the
// guard's is in force: that one gives the guard's back when it goes, and the guard's then acts
// as the default would.
void Uninstall(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  if (current.sa_handler == handler) sigaction(signal_number, &previous[signal_number], nullptr);
}

// Blocks every signal that reads the record while it changes.
class BlockedSignals {
 public:
  BlockedSignals() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~BlockedSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t before_{};
};

bool SetLineModes(int fd) {
  termios modes = record.saved;
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | PARMRK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  // The three keys the program treats as signals; NOFLSH keeps keys typed ahead of them.
  modes.c_lflag |= ISIG | NOFLSH;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VQUIT] = 28;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &modes) == 0;  // never TCSAFLUSH: it discards keys typed ahead
}

// Whether the program's process group has the terminal: only then may it set the modes (a
// job in the background is stopped for it, or the call fails once it is continued) and are
// the keys typed there its own. A terminal of another session has no say.
bool InForeground(int fd) {
  pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

void CopyLeave(std::string_view leave) {
  std::size_t length = leave.size() < kLeaveCapacity ? leave.size() : kLeaveCapacity;
  std::memcpy(record.leave, leave.data(), length);
  record.leave_length = length;
}

}  // namespace

void TerminalGuard::InstallHandlers() {
  if (taken_) return;
  taken_ = true;
  for (int signal_number : kCrashSignals) {
    Install(signal_number, OnFatalSignal, &previous[signal_number]);
  }
  for (int signal_number : kEndingSignals) {
    if (!IsIgnored(signal_number)) Install(signal_number, OnFatalSignal, &previous[signal_number]);
  }
  for (int signal_number : kSessionSignals) {
    Install(signal_number, OnSessionSignal, &previous[signal_number]);
  }
}

void TerminalGuard::TakeInput(int fd) {
  {
    BlockedSignals blocked;
    if (tcgetattr(fd, &record.saved) != 0) return;
    record.input_fd = fd;
    InstallHandlers();
  }
  // With the signals free again: a program started in the background is stopped here by
  // SIGTTOU before it changes the modes of a terminal that belongs to the shell.
  SetLineModes(fd);
}

void TerminalGuard::TakeDisplay(int fd, std::string_view enter, std::string_view leave) {
  {
    BlockedSignals blocked;
    record.display_fd = fd;
    CopyLeave(leave);
    InstallHandlers();
  }
  WriteAll(fd, enter.data(), enter.size());
  enter_.assign(enter);
}

void TerminalGuard::SetLeave(std::string_view leave) {
  BlockedSignals blocked;
  CopyLeave(leave);
}

bool TerminalGuard::Pending() const {
  return away_ || suspend_requested.load() || resumed.load() || resized.load();
}

bool TerminalGuard::Enter() {
  int fd = record.input_fd >= 0 ? record.input_fd : record.display_fd;
  if (fd >= 0 && !InForeground(fd)) return false;
  if (record.input_fd >= 0 && !SetLineModes(record.input_fd)) return false;
  if (record.display_fd >= 0) WriteAll(record.display_fd, enter_.data(), enter_.size());
  return true;
}

void TerminalGuard::ServiceSignals() {
  if (!taken_ || servicing_ || !Pending()) return;
  servicing_ = true;
  if (suspend_requested.exchange(false)) {
    RestoreTerminal();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // stops here; continues when the shell resumes the program
    Install(SIGTSTP, OnSessionSignal);
    away_ = true;
  }
  // Continued, by the shell or from outside: the modes may be gone. A job continued in the
  // background stays away from the terminal until it is brought to the foreground.
  if (resumed.exchange(false)) away_ = true;
  bool redraw = false;
  if (away_ && Enter()) {
    away_ = false;
    redraw = true;
  }
  if (resized.exchange(false)) redraw = true;
  servicing_ = false;
  if (redraw && !away_ && redraw_) redraw_();
}

void TerminalGuard::Release() {
  if (!taken_) return;
  {
    BlockedSignals blocked;
    RestoreTerminal();
    record = RestoreRecord{};
  }
  for (int signal_number : kCrashSignals) Uninstall(signal_number, OnFatalSignal);
  for (int signal_number : kEndingSignals) Uninstall(signal_number, OnFatalSignal);
  for (int signal_number : kSessionSignals) Uninstall(signal_number, OnSessionSignal);
  suspend_requested.store(false);
  resumed.store(false);
  resized.store(false);
  taken_ = false;
  away_ = false;
  redraw_ = nullptr;
}

}  // namespace platform
