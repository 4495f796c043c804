#include "console/signals.h"

#include <atomic>

#include "errortrap/process_state.h"

namespace console {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from signal handlers");

// At namespace scope: a signal handler may set it before anything else has read it.
errortrap::ProcessWide<std::atomic<bool>> break_flag;

}  // namespace

void SetBreakFlag() { break_flag->store(true); }
bool TakeBreakFlag() { return break_flag->exchange(false); }

}  // namespace console
