#include "console/signals.h"

#include <atomic>
#include <csignal>

#include "errortrap/trap.h"

namespace console {
namespace {

std::atomic<bool> break_flag{false};
std::atomic<bool> end_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

constexpr int kEndSignals[] = {SIGQUIT, SIGTERM, SIGHUP};

extern "C" void OnBreakSignal(int) { break_flag.store(true); }
extern "C" void OnEndSignal(int) { end_requested.store(true); }

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key must wake up
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  Install(SIGINT, OnBreakSignal);
  for (int signal_number : kEndSignals) Install(signal_number, OnEndSignal);
}

void RestoreSignalHandlers() {
  Install(SIGINT, SIG_DFL);
  for (int signal_number : kEndSignals) Install(signal_number, SIG_DFL);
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
