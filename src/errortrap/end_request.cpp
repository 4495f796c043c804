#include "errortrap/end_request.h"

#include <atomic>

#include "errortrap/process_state.h"
#include "errortrap/trap.h"

namespace errortrap {
namespace {

constexpr int kNone = -1;
constexpr int kQuit = 0;

struct EndRequestState {
  std::atomic<int> request{kNone};  // kNone, kQuit or the host's number
  std::atomic<bool> end_begun{false};
  std::atomic<bool> output_lost{false};
};
static_assert(std::atomic<int>::is_always_lock_free, "the request is set from signal handlers");

// At namespace scope: a signal handler may read it before anything else has.
ProcessWide<EndRequestState> state;

}  // namespace

void RequestQuit() {
  int none = kNone;
  state->request.compare_exchange_strong(none, kQuit);
}

void RequestEnd(int host_signal) {
  // The host's first request is the one its caller made and waits to see: a later one, made
  // while the end it asked for runs, does not take its place.
  int seen = state->request.load();
  while ((seen == kNone || seen == kQuit) &&
         !state->request.compare_exchange_weak(seen, host_signal)) {
  }
}

void RequestEndForLostOutput() { state->output_lost.store(true); }

bool OutputLost() { return state->output_lost.load(); }

bool EndRequested() { return state->request.load() != kNone || state->output_lost.load(); }

int EndRequestSignal() {
  int request = state->request.load();
  return request == kNone ? 0 : request;
}

void CheckEndRequest() {
  if (EndRequested() && !state->end_begun.load()) RaiseBreak();
}

void BeginEnd() { state->end_begun.store(true); }
bool EndBegun() { return state->end_begun.load(); }

void ForgetEndBegun() { state->end_begun.store(false); }

void ResetEndRequest() {
  state->request.store(kNone);
  state->end_begun.store(false);
  state->output_lost.store(false);
}

}  // namespace errortrap
