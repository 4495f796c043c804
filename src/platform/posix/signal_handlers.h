#pragma once

#include <csignal>

#include "platform/wake_up.h"

/// The POSIX signals of a run: SIGINT is the break key; SIGQUIT (Ctrl-\) is the user's request
/// to end, the end-request signals the host's. Handlers only set the program's flags and wake
/// a wait for input through a pipe that the wait polls beside its input (`WakeInputWait`).
namespace platform {

/// The signals that ask the program to end from outside: a kill, a hang-up, a timer or CPU
/// limit that ran out (`timeout -s ALRM`, `ulimit -t`), a user's signal, a power failure. The
/// end sequence runs, and the program then ends by the same signal. One that the program's
/// caller ignores (`nohup`) stays ignored.
inline constexpr int kEndRequestSignals[] = {
    SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU,
#ifdef SIGPWR
    SIGPWR,
#endif
};

/// Whether `signal_number` is ignored now: an end signal ignored so is never taken over.
bool IsIgnored(int signal_number);

/// Takes the signals over; wake-ups from before are cleared.
void InstallSignalHandlers();
/// Gives the signals back to what they did before `InstallSignalHandlers`.
void RestoreSignalHandlers();

/// `poll` for one descriptor (-1: none, the wake-up alone) to be readable within `timeout_ms`
/// (-1: no limit), woken by any handled signal even when it came just before the wait began,
/// so a flag set by a signal is never left unseen while the program waits. As `poll`: 1
/// readable, 0 timed out, -1 with errno EINTR when a signal woke it (or another errno on
/// failure).
int PollInput(int fd, int timeout_ms);

}  // namespace platform
