#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errortrap/error_code.h"

/// What a run ended with, as the program's caller is told it: the exit status, and the lines
/// for standard error once the console is given back.
namespace run {

/// The exit statuses.
inline constexpr int kExitSucceeded = 0;  // AE.BAT kept or written
inline constexpr int kExitFailed = 1;     // a report of a failure, or an output not written
inline constexpr int kExitWrongCommandLine = 2;
inline constexpr int kExitBroken = 3;         // the break end: ended before it finished
inline constexpr int kExitCouldNotStart = 4;  // no usable terminal, the directory not to be had

/// How a run ended.
enum class Outcome {
  kSucceeded,     // AE.BAT kept, or a new one written
  kFailed,        // an error report, the fatal message, an unhandled failure, a failed close
  kBroken,        // the break end: keys used up, the break key at a beep, the user's quit
  kEndRequested,  // the host asked for the end: a signal, the console window closed
  kRefused,       // the program could not start
};

/// One option's question as it was answered.
struct AnsweredOption {
  std::string name;  // the option's name as the run read it
  bool yes = false;
  bool operator==(const AnsweredOption&) const = default;
};

/// What a new batch file holds, for the word at the end.
struct WrittenBatch {
  std::string file;    // "AE.BAT"
  std::string backup;  // what the declined file is now called; empty when there was none
  int lines = 0;       // the lines the file holds, its first and last among them
  int options_chosen = 0;
  int options = 0;  // the options asked; 0 when the file announced none
  bool operator==(const WrittenBatch&) const = default;
};

/// What a run ended with.
struct RunEnd {
  Outcome outcome = Outcome::kSucceeded;
  /// A normal end that wrote a new batch file: what it holds.
  std::optional<WrittenBatch> written;
  /// Each option's question as it was answered, in the order asked, once a new batch file is
  /// written.
  std::vector<AnsweredOption> answered;
  /// For `kEndRequested`: the host's number of the request (a signal, a control event).
  int end_signal = 0;
  /// The line that gives the host's own reason for the failure a report named, or why the
  /// program could not start; empty when there is none.
  std::string reason;
  /// Where the files of a rebuild the run did not finish stand ("morvantic: AE.BAT is as it
  /// was before this run", "morvantic: no AE.BAT was written", "morvantic: the old AE.BAT is in
  /// AE.BAK: ..."), or that a new AE.BAT stands but its directory could not be synced: its
  /// line; empty when there is nothing to tell.
  std::string unfinished_rebuild;
  /// The last failure routed to a handler, and its step; 0 and 0 when none was.
  errortrap::ErrorCode reported_code;
  errortrap::LineNumber reported_step;
};

/// The end of a run that could not start, and why, in a line for standard error.
RunEnd Refused(std::string reason);

/// The exit status of a run's end. An end the host asked for ends the process by that request
/// itself where the platform can; its status here, `kExitBroken`, is for where it cannot.
int ExitStatusOf(const RunEnd& end);

/// The lines for standard error, each slot one line (with its line end) or empty, written
/// once the console is given back, in this order and each at most once.
struct StandardErrorLines {
  std::string host_reason;         // the host's reason for a failure
  std::string options_pointer;     // the place in the options file that caused a failure
  std::string unfinished_rebuild;  // what a rebuild of AE.BAT that did not finish left
  std::string options_warnings;    // what the options file probably does not mean
  std::string closing_word;        // the word at the end
  /// The lines in order; `quiet` leaves out the last two, which tell of no failure.
  std::string Text(bool quiet) const;
};

/// The line that tells why `output` could not be written, in the form "morvantic: cannot
/// write the transcript: No space left on device" and a line end; empty when the host gave no
/// reason (a reader that went away needs no telling).
std::string OutputLostLine(std::string_view output, std::string_view reason);

/// The word at the end of a run that wrote a new batch file, in the form
/// "morvantic: wrote AE.BAT: 5 lines from 2 of 3 options; the old one is now AE.BAK" and a
/// line end.
std::string ClosingWord(const WrittenBatch& written);

}  // namespace run
