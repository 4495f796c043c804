#include "platform/posix/signal_handlers.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "errortrap/end_request.h"

namespace platform {
namespace {

// A signal that arrives between a wait's look at the flags and the start of its poll would
// otherwise go unseen until a key came: each handled signal also puts a byte into this pipe,
// which the wait polls beside its input.
int wake_pipe[2] = {-1, -1};

void OpenWakePipe() {
  if (wake_pipe[0] >= 0) return;
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
}

extern "C" void OnBreakSignal(int) {
  errortrap::SetBreakFlag();
  WakeInputWait();
}
extern "C" void OnEndSignal(int signal_number) {
  if (signal_number == SIGQUIT) {
    errortrap::RequestQuit();
  } else {
    errortrap::RequestEnd(signal_number);
  }
  WakeInputWait();
}

// What each signal did before the console took it; given back when the console closes, so a
// terminal guard's handlers (which restore the terminal) come back into force.
struct sigaction before_break;
struct sigaction before_quit;
struct sigaction before_end[std::size(kEndRequestSignals)];
bool taken_end[std::size(kEndRequestSignals)] = {};
bool installed = false;

void Install(int signal_number, void (*handler)(int), struct sigaction* before) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key must wake up
  sigaction(signal_number, &action, before);
}

}  // namespace

void InstallSignalHandlers() {
  OpenWakePipe();
  ClearWakeUps();  // wake-ups from before the run are not the run's
  if (installed) return;
  installed = true;
  Install(SIGINT, OnBreakSignal, &before_break);
  Install(SIGQUIT, OnEndSignal, &before_quit);
  for (std::size_t at = 0; at < std::size(kEndRequestSignals); ++at) {
    taken_end[at] = !IsIgnored(kEndRequestSignals[at]);
    if (taken_end[at]) Install(kEndRequestSignals[at], OnEndSignal, &before_end[at]);
  }
}

void RestoreSignalHandlers() {
  if (!installed) return;
  installed = false;
  sigaction(SIGINT, &before_break, nullptr);
  sigaction(SIGQUIT, &before_quit, nullptr);
  for (std::size_t at = 0; at < std::size(kEndRequestSignals); ++at) {
    if (taken_end[at]) sigaction(kEndRequestSignals[at], &before_end[at], nullptr);
  }
}

bool IsIgnored(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void ClearWakeUps() {
  if (wake_pipe[0] < 0) return;
  char bytes[64];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

void WakeInputWait() {
  if (wake_pipe[1] < 0) return;
  int saved_errno = errno;
  [[maybe_unused]] ssize_t written = write(wake_pipe[1], "", 1);  // a full pipe wakes already
  errno = saved_errno;
}

int PollInput(int fd, int timeout_ms) {
  pollfd waiting[2] = {{fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int ready = poll(waiting, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && (waiting[1].revents & POLLIN) != 0) {
    ClearWakeUps();
    errno = EINTR;
    return -1;
  }
  return ready;
}

}  // namespace platform
