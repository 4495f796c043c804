#include "console/signals.h"

#include <atomic>
#include <csignal>
#include <iterator>

#include "errortrap/trap.h"

namespace console {
namespace {

std::atomic<bool> break_flag{false};
std::atomic<bool> end_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

constexpr int kEndSignals[] = {SIGQUIT, SIGTERM, SIGHUP};

extern "C" void OnBreakSignal(int) { break_flag.store(true); }
extern "C" void OnEndSignal(int) { end_requested.store(true); }

// What each signal did before the console took it; given back when the console closes, so a
// terminal guard's handlers (which restore the terminal) come back into force.
struct sigaction before_break;
struct sigaction before_end[std::size(kEndSignals)];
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
  if (installed) return;
  installed = true;
  Install(SIGINT, OnBreakSignal, &before_break);
  for (std::size_t at = 0; at < std::size(kEndSignals); ++at) {
    Install(kEndSignals[at], OnEndSignal, &before_end[at]);
  }
}

void RestoreSignalHandlers() {
  if (!installed) return;
  installed = false;
  sigaction(SIGINT, &before_break, nullptr);
  for (std::size_t at = 0; at < std::size(kEndSignals); ++at) {
    sigaction(kEndSignals[at], &before_end[at], nullptr);
  }
}

void SetBreakFlag() { break_flag.store(true); }
bool TakeBreakFlag() { return break_flag.exchange(false); }

void RequestEnd() { end_requested.store(true); }
bool EndRequested() { return end_requested.load(); }

void CheckEndRequest() {
  if (EndRequested()) errortrap::RaiseBreak();
}

void ResetSignalFlags() {
  break_flag.store(false);
  end_requested.store(false);
}

}  // namespace console
