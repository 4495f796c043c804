#pragma once

/// How a wait for input is woken once a signal or a control event has set one of the flags the
/// program looks at (the break key, the request to end), so that the wait looks at them at
/// once; whoever sets such a flag from outside wakes the wait after it. Its twins:
/// posix/signal_handlers.cpp, a pipe that the wait polls beside its input;
/// win32/control_handler.cpp, an event that the wait watches beside its input.
namespace platform {

/// Wakes a wait for input, also one about to begin. Safe in a signal handler.
void WakeInputWait();
/// Clears the wake-ups that no wait has taken: those left from before a run, or by a test.
void ClearWakeUps();

}  // namespace platform
