#include "console/signals.h"

#include <atomic>

#include "errortrap/trap.h"

namespace console {
namespace {

std::atomic<bool> break_flag{false};
std::atomic<bool> end_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

// Written before any handler that reads it is installed, so a plain pair suffices.
WakeUp wake_up;

void Wake() {
  if (wake_up.wake != nullptr) wake_up.wake();
}

}  // namespace

void SetWakeUp(WakeUp installed) { wake_up = installed; }

void SetBreakFlag() {
  break_flag.store(true);
  Wake();
}
bool TakeBreakFlag() { return break_flag.exchange(false); }

void RequestEnd() {
  end_requested.store(true);
  Wake();
}
bool EndRequested() { return end_requested.load(); }

void CheckEndRequest() {
  if (EndRequested()) errortrap::RaiseBreak();
}

void ResetSignalFlags() {
  break_flag.store(false);
  end_requested.store(false);
  if (wake_up.clear != nullptr) wake_up.clear();
}

}  // namespace console
