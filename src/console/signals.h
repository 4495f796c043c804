#pragma once

/// The break key as the outside world reports it while the program runs (Ctrl-C as a signal,
/// Ctrl-Break as a console event): a flag read at the program's safe points, a beep and a
/// key wait. The platform sets it from its signal or event handlers, so every function here
/// is safe to call from one, and then wakes its own wait for input. A request to end is the
/// ground's (errortrap/end_request.h).
namespace console {

/// Sets the break flag: the break key was pressed.
void SetBreakFlag();
/// Tests and clears the break flag in one exchange.
bool TakeBreakFlag();

}  // namespace console
