#pragma once

/// What the outside asks of the program while it runs: the break key, and the request to end
/// (the user's quit, the host's request: a terminate, hang-up or timer signal and the like, the
/// console window closed; and an output of the run that cannot be written). The platform sets
/// them from its signal or console-control handlers, so every function here is safe to call
/// from one, and then wakes its own wait for input.
///
/// This is the one state of the process that a run reads, rather than a run's own, and why: a
/// handler may come at any moment, before a run starts or after it ended, on any thread (the
/// console's control events come on one of their own, and the writer threads on Windows read the
/// request as they wait), and it has no way to reach a run. Each run reads the request at its safe
/// points, through its own `EndState`, and the break flag at a beep and a key wait; the test
/// suite gives it back as a fresh process holds it before each test. Beside their handlers the
/// platform's adapters keep only what those handlers need for their own part: the terminal to
/// give back, the wake-up of a wait.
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

/// Sets the break flag: the break key was pressed (Ctrl-C as a signal, Ctrl-Break as a
/// console event).
void SetBreakFlag();
/// Tests and clears the break flag in one exchange.
bool TakeBreakFlag();

/// No request and no break key, as a fresh process has them.
void ResetProcessWideState();

/// Where one run stands toward its end, for its safe points: between steps, between records
/// read, at a key wait, at a tone, just before a rebuilt file takes its name, between the tries
/// of a host call a signal interrupted. Until the end sequence begins, a request to end is
/// honoured there with the break end; from then on the end is let finish, and a host's request
/// still decides how the process ends, whenever it came.
class EndState {
 public:
  /// The end sequence has begun: safe points from here on let it finish.
  void Begin() { begun_ = true; }
  bool Begun() const { return begun_; }

  /// A safe point: raises the break end when an end was requested and the end sequence has
  /// not begun.
  void CheckEndRequest() const;

 private:
  bool begun_ = false;
};

}  // namespace errortrap
