#pragma once

#include <optional>
#include <string>

#include "errortrap/error_code.h"

namespace errortrap {

/// What the host said of a call it refused, in its own words, for the one line on standard
/// error that goes beside the report: the name the failure is about, what was being done
/// ("cannot rename AE.BAT to AE.BAK") and the host's reason ("Permission denied").
struct HostSaid {
  std::string name;
  std::string doing;
  std::string reason;
};

/// A failure in flight from `RaiseError` to the step runner, the only place that catches it.
/// A failure that came from the host carries what the host said.
struct Failure {
  ErrorCode code;
  std::optional<HostSaid> host;
};

/// The break end in flight: the break key at a beep, keys used up while one is awaited, or a
/// signal that asks the program to end. Caught by the step runner alone.
struct BreakRequest {};

/// Reports a failure of the operation being run. Never returns to it.
[[noreturn]] void RaiseError(ErrorCode code);
/// Reports a failure that the host reported, with what it said. Never returns.
[[noreturn]] void RaiseError(ErrorCode code, HostSaid said);

/// Ends the program with the break end at this point. Never returns.
[[noreturn]] void RaiseBreak();

/// The trap state of a run: the handler step, the in-handler flag, the last routed failure
/// and the step now current. The runner tells it each step as that step begins, so a failure
/// always reports the step that holds the failing operation. Made as the program start has it:
/// no handler, flag off, code and line 0.
class Trap {
 public:
  /// The step now current; what fails from here on reports this line.
  void Enter(LineNumber line) { current_ = line; }
  LineNumber CurrentLine() const { return current_; }

  /// Installs the handler step in place of any before; the in-handler flag is left alone.
  void SetHandler(LineNumber handler) { handler_ = handler; }

  /// Routes a failure of the current step: the handler step to continue at, with the flag on
  /// and code and line recorded; or none when it is unhandled (no handler, or one running).
  std::optional<LineNumber> Route(errortrap::ErrorCode code);

  /// The last routed error number, 0 before the first; the resume does not clear it.
  errortrap::ErrorCode LastErrorCode() const { return last_code_; }
  /// The step of the last routed failure, 0 before the first.
  LineNumber LastErrorLine() const { return last_line_; }

  /// The trap's half of resuming: turns the flag off; raises 20 when no handler runs.
  void EndHandler();
  bool InHandler() const { return in_handler_; }

 private:
  std::optional<LineNumber> handler_;
  bool in_handler_ = false;
  errortrap::ErrorCode last_code_;
  LineNumber last_line_;
  LineNumber current_;
};

}  // namespace errortrap
