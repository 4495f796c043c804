#include "errortrap/end_request.h"

#include <atomic>

#include "errortrap/trap.h"

namespace errortrap {
namespace {

constexpr int kNone = -1;
constexpr int kQuit = 0;

static_assert(std::atomic<int>::is_always_lock_free, "the request is set from signal handlers");
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

// At namespace scope, constant-initialized: a handler may come before anything else has run.
std::atomic<int> request{kNone};  // kNone, kQuit or the host's number
std::atomic<bool> output_lost{false};
std::atomic<bool> break_flag{false};

}  // namespace

void RequestQuit() {
  int none = kNone;
  request.compare_exchange_strong(none, kQuit);
}

void RequestEnd(int host_signal) {
  // The host's first request is the one its caller made and waits to see: a later one, made
  // while the end it asked for runs, does not take its place.
  int seen = request.load();
  while ((seen == kNone || seen == kQuit) && !request.compare_exchange_weak(seen, host_signal)) {
  }
}

void RequestEndForLostOutput() { output_lost.store(true); }

bool OutputLost() { return output_lost.load(); }

bool EndRequested() { return request.load() != kNone || output_lost.load(); }

int EndRequestSignal() {
  int seen = request.load();
  return seen == kNone ? 0 : seen;
}

void SetBreakFlag() { break_flag.store(true); }
bool TakeBreakFlag() { return break_flag.exchange(false); }

void ResetProcessWideState() {
  request.store(kNone);
  output_lost.store(false);
  break_flag.store(false);
}

void EndState::CheckEndRequest() const {
  if (EndRequested() && !begun_) RaiseBreak();
}

}  // namespace errortrap
