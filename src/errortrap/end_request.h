#pragma once

/// A request from outside to end the program at once: the user's quit, or the host's (a
/// terminate, hang-up or timer signal and the like, the console window closed), or an output
/// of the run that cannot be written. The platform sets it from its signal or event handlers,
/// so every function here that sets or reads it is safe to call from one, and then wakes its
/// own wait for input; the program honours it at its safe points (between steps, between
/// records read, at a key wait, at a tone, just before a rebuilt file takes its name) with the
/// break end, and once the end sequence has begun it lets that end finish; a host's request
/// then still decides how the process ends, whenever it came.
namespace errortrap {

/// Records the user's request to end (the quit key).
void RequestQuit();
/// Records the host's request to end: `host_signal` is the host's own number for it (a signal
/// on POSIX, a control event on Windows), greater than 0, which the program ends by once its
/// end sequence is done. It takes the place of a quit asked for before it; the host's first
/// request stays, whatever the host asks for after it.
void RequestEnd(int host_signal);

/// Records that an output the run writes (the transcript) cannot be written: the run ends at
/// its next safe point, as a failure. Set by the run's own writes, so no wait needs waking.
void RequestEndForLostOutput();
/// Whether an output of the run could not be written.
bool OutputLost();

/// Whether an end was requested, by the user or by the host, or an output was lost.
bool EndRequested();
/// The host's number of the request; 0 when there is none or the user asked for the end.
int EndRequestSignal();

/// A safe point: raises the break end when an end was requested and the end sequence has not
/// begun.
void CheckEndRequest();

/// The end sequence has begun: safe points from here on let it finish.
void BeginEnd();
bool EndBegun();

/// A run starts: its end has not begun. A request from before it stays, since the handlers
/// that take requests are in place before the run starts: the run then ends at its first step.
void ForgetEndBegun();

/// No request and the end not begun, as a fresh process has them.
void ResetEndRequest();

}  // namespace errortrap
