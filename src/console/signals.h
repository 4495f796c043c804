#pragma once

/// The flags that the outside world sets while the program runs: the break key, and a request
/// to end (a quit, terminate or hang-up). They are read at the program's safe points (between
/// steps, while printing, while a key is awaited). The platform sets them from its signal or
/// event handlers, so every function here is safe to call from one.
namespace console {

/// How a wait for input is woken when a flag is set, and how wake-ups not yet taken are
/// cleared: the platform's own (on POSIX a pipe that the wait polls beside its input). Both
/// must be safe in a signal handler.
struct WakeUp {
  void (*wake)() = nullptr;
  void (*clear)() = nullptr;
};
/// Installs the platform's wake-up; the default wakes nothing.
void SetWakeUp(WakeUp installed);

/// Sets the break flag (the break key was pressed) and wakes a wait.
void SetBreakFlag();
/// Tests and clears the break flag in one exchange.
bool TakeBreakFlag();

/// Records a request to end with the break end and wakes a wait.
void RequestEnd();
/// Whether an end was requested.
bool EndRequested();
/// Raises the break end when one was requested: a safe point.
void CheckEndRequest();

/// Clears both flags and every wake-up not yet taken, as at the program start.
void ResetSignalFlags();

}  // namespace console
