#pragma once

namespace console {

/// Signals only set flags; the program reads them at its safe points (between steps and while
/// a key is awaited). SIGINT is the break key; SIGQUIT, SIGTERM and SIGHUP ask for the break end.
void InstallSignalHandlers();
/// Gives the signals back to what they did before `InstallSignalHandlers`.
void RestoreSignalHandlers();

/// Sets the break flag (the break key was pressed).
void SetBreakFlag();
/// Tests and clears the break flag in one exchange.
bool TakeBreakFlag();

/// Records a request to end with the break end (a quit, terminate or hang-up signal).
void RequestEnd();
/// Whether an end was requested.
bool EndRequested();
/// Raises the break end when one was requested: a safe point.
void CheckEndRequest();

/// Clears both flags, as at the program start.
void ResetSignalFlags();

/// Wakes a wait of `PollInput`, also one about to begin: for signal handlers (async-signal-safe).
void WakeInputWait();
/// `poll` for one descriptor to be readable within `timeout_ms` (-1: no limit), woken by any
/// handled signal even when it came just before the wait began, so a flag set by a signal is
/// never left unseen while the program waits. As `poll`: 1 readable, 0 timed out, -1 with
/// errno EINTR when a signal woke it (or another errno on failure).
int PollInput(int fd, int timeout_ms);

}  // namespace console
