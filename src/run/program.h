#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/front_end.h"
#include "console/keys.h"
#include "console/tone.h"
#include "errortrap/end_request.h"
#include "errortrap/error_code.h"
#include "errortrap/trap.h"
#include "run/run_end.h"
#include "textfile/host_file.h"
#include "textfile/slots.h"

/// The beginning and the end of a run: the program start, the messages of the ways out and the
/// one end sequence that every way out finishes in.
namespace run {

/// The edges a run works through: the display, the keys, the time source and the files.
struct Seams {
  console::FrontEnd* front_end;
  console::KeySource* keys;
  console::Clock* clock;
  textfile::HostFile* host;
};

/// How the dialogue ended: `END`, a stop or an unhandled failure, or the break end.
enum class Ending { kNormal, kAbnormal, kBreak };

/// One run: where it stands toward its end, its trap, its console, its files and the failure it
/// will report, made by the program
/// start, reached by the dialogue's steps through their state and ended by the one end sequence. A
/// check makes one of its own; nothing of one run is another's.
class RunContext {
 public:
  /// The program start: the trap as the start has it, the console opened on the seams'
  /// display and keys, the files on their host.
  explicit RunContext(const Seams& seams);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  /// Where the run stands toward its end, for every safe point of it.
  errortrap::EndState end;
  errortrap::Trap trap;
  console::Console console{end};
  textfile::Files files;

  /// The unhandled-failure message: a line end, the message, " in line " and the current step.
  void PrintUnhandledFailure(errortrap::ErrorCode code);
  /// The stop message: a line end, "STOP in line " and the current step, a line end.
  void PrintStopMessage();
  /// The break end's message: a line end and "*Break*".
  void PrintBreakMessage();

  /// Keeps what the host said of a failure that is reported (routed to a handler, or ending
  /// the program unhandled) at step `line`; a failure without the host's words keeps nothing.
  void KeepFailure(const errortrap::Failure& failure, errortrap::LineNumber line);
  /// Forgets the kept failure: a handler resumed the dialogue, so no report will name it.
  void ForgetFailure();
  /// The one line for standard error, once the console is given back, that gives the host's
  /// own reason for the failure the run reported, in the form
  /// "morvantic: AE.BAK: cannot rename AE.BAT to AE.BAK: Permission denied (error 70 at step
  /// 2520)" and a line end; empty when no failure of the host was kept.
  std::string HostReasonLine() const;

  /// The one end sequence: a line end, every open file closed (the most recent first), every
  /// rebuild not finished undone, the console given back. Returns what the run ended with: a
  /// request of the host's, seen at any moment of the run or of this end, is the end it asked
  /// for; otherwise the run succeeded only for a normal end outside a handler whose files all
  /// closed cleanly, and a failed close makes any other end a failure.
  RunEnd EndSequence(Ending ending);

 private:
  struct KeptFailure {
    errortrap::ErrorCode code;
    errortrap::LineNumber line;
    errortrap::HostSaid said;
  };

  void PrintWithLine(std::string_view text);
  bool CloseFilesForEnd();

  std::optional<KeptFailure> kept_;
};

}  // namespace run
