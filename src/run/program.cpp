#include "run/program.h"

#include <optional>
#include <string>

#include "console/console.h"
#include "console/signals.h"
#include "errortrap/end_request.h"
#include "errortrap/process_state.h"
#include "errortrap/trap.h"
#include "textfile/slots.h"

namespace run {
namespace {

using errortrap::Failure;
using errortrap::TheTrap;

struct KeptFailure {
  errortrap::ErrorCode code;
  errortrap::LineNumber line;
  errortrap::HostSaid said;
};

std::optional<KeptFailure>& Kept() {
  static errortrap::ProcessWide<std::optional<KeptFailure>> kept;
  return *kept;
}

void PrintWithLine(std::string_view text) {
  std::string row(text);
  row += " in line ";
  row += std::to_string(TheTrap().CurrentLine().value);
  console::PrintLine("");
  console::PrintLine(row);
}

// A close that fails while the program ends is reported once and its file dropped: closing
// them all gives up the file whose close raises, so every pass ends at least one file and the
// end always reaches the return.
bool CloseFilesForEnd() {
  bool clean = true;
  for (;;) {
    try {
      textfile::CloseAllFiles();
      return clean;
    } catch (const Failure& failure) {
      KeepFailure(failure, TheTrap().CurrentLine());
      PrintUnhandledFailure(failure.code);
      clean = false;
    }
  }
}

}  // namespace

void StartProgram(const Seams& seams) {
  TheTrap().Reset();
  ForgetFailure();
  errortrap::ResetEndRequest();
  console::TakeBreakFlag();  // a break key from before the run is not the run's
  textfile::ResetFiles(*seams.host);
  console::OpenConsole(*seams.front_end, *seams.keys, *seams.clock);
}

void PrintUnhandledFailure(errortrap::ErrorCode code) {
  PrintWithLine(errortrap::MessageFor(code));
}

void KeepFailure(const Failure& failure, errortrap::LineNumber line) {
  if (failure.host) Kept() = KeptFailure{failure.code, line, *failure.host};
}

void ForgetFailure() { Kept().reset(); }

std::string HostReasonLine() {
  if (!Kept()) return "";
  const KeptFailure& kept = *Kept();
  std::string line = "morvantic: ";
  if (!kept.said.name.empty()) line += kept.said.name + ": ";
  line += kept.said.doing + ": " + kept.said.reason;
  line += " (error " + std::to_string(kept.code.value) + " at step " +
          std::to_string(kept.line.value) + ")\n";
  return line;
}

void PrintStopMessage() { PrintWithLine("STOP"); }

void PrintBreakMessage() {
  console::PrintLine("");
  console::PrintText("*Break*");
}

RunEnd RunEndSequence(Ending ending) {
  errortrap::BeginEnd();  // from here on, and after the run, a request to end waits for this
  console::PrintLine("");
  bool clean = CloseFilesForEnd();
  console::CloseConsole(ending == Ending::kNormal);

  RunEnd end;
  end.reason = HostReasonLine();
  end.reported_code = TheTrap().LastErrorCode();
  end.reported_step = TheTrap().LastErrorLine();
  int host_signal = errortrap::EndRequestSignal();
  if (ending == Ending::kBreak && host_signal != 0) {
    // The caller asked for the end and is told it by its own request, whatever the end met.
    end.outcome = Outcome::kEndRequested;
    end.end_signal = host_signal;
  } else if (!clean || ending == Ending::kAbnormal ||
             (ending == Ending::kNormal && TheTrap().InHandler())) {
    end.outcome = Outcome::kFailed;
  } else {
    end.outcome = ending == Ending::kBreak ? Outcome::kBroken : Outcome::kSucceeded;
  }
  return end;
}

}  // namespace run
