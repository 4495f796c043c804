#include "run/program.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/signals.h"
#include "errortrap/end_request.h"
#include "errortrap/process_state.h"
#include "errortrap/trap.h"
#include "run/standard_error_line.h"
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

std::string Words(const errortrap::HostSaid& said) {
  return said.doing.empty() ? said.reason : said.doing + ": " + said.reason;
}

std::string LineFor(const textfile::RebuildLeft& left) {
  using Kind = textfile::RebuildLeft::Kind;
  std::string line;
  switch (left.kind) {
    case Kind::kAsBefore:
      line += left.name + " is as it was before this run";
      break;
    case Kind::kNoneWritten:
      line += "no " + left.name + " was written";
      break;
    case Kind::kStillAside:
      line += "the old " + left.name + " is in " + left.backup_name + ": " +
              Words(left.why.value_or(errortrap::HostSaid{}));
      break;
    case Kind::kUnsynced:
      line += left.name + " is written, but a power cut now could undo its new name: " +
              Words(left.why.value_or(errortrap::HostSaid{}));
      break;
  }
  if (left.stays) {
    line += " (" + textfile::UnfinishedName(left.name) + " is left: " + Words(*left.stays) + ")";
  }
  if (left.in_the_way) {
    line += " (" + textfile::UnfinishedName(left.name) + " is in the way and must be removed)";
  }
  return StandardErrorLine(line);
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
    } catch (const std::bad_alloc&) {
      clean = false;  // the file is given up all the same; no memory is left to tell it
    }
  }
}

}  // namespace

void StartProgram(const Seams& seams) {
  TheTrap().Reset();
  ForgetFailure();
  errortrap::ForgetEndBegun();
  console::TakeBreakFlag();  // a break key from before the run is not the run's
  textfile::ResetFiles(*seams.host);
  console::OpenConsole(*seams.front_end, *seams.keys, *seams.clock);
}

void PrintUnhandledFailure(errortrap::ErrorCode code) {
  PrintWithLine(errortrap::MessageFor(code));
}

void KeepFailure(const Failure& failure, errortrap::LineNumber line) {
  try {
    if (failure.host) Kept() = KeptFailure{failure.code, line, *failure.host};
  } catch (const std::bad_alloc&) {
    Kept().reset();  // the report on the screen still names the failure
  }
}

void ForgetFailure() { Kept().reset(); }

std::string HostReasonLine() {
  if (!Kept()) return "";
  const KeptFailure& kept = *Kept();
  std::string line;
  if (!kept.said.name.empty()) line += kept.said.name + ": ";
  line += kept.said.doing + ": " + kept.said.reason;
  line += " (error " + std::to_string(kept.code.value) + " at step " +
          std::to_string(kept.line.value) + ")";
  return StandardErrorLine(line);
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
  std::vector<textfile::RebuildLeft> rebuilds = textfile::EndRebuilds();
  console::CloseConsole(ending == Ending::kNormal);

  RunEnd end;
  end.reason = HostReasonLine();
  for (const textfile::RebuildLeft& left : rebuilds) end.unfinished_rebuild += LineFor(left);
  end.reported_code = TheTrap().LastErrorCode();
  end.reported_step = TheTrap().LastErrorLine();
  int host_signal = errortrap::EndRequestSignal();
  if (host_signal != 0) {
    // The caller asked for the end and is told it by its own request, whatever the end met
    // and whenever the request came: before the new file took its name, the rebuild is
    // undone; from its rename on, the new file stands.
    end.outcome = Outcome::kEndRequested;
    end.end_signal = host_signal;
  } else if (!clean || ending == Ending::kAbnormal || errortrap::OutputLost() ||
             (ending == Ending::kNormal && TheTrap().InHandler())) {
    end.outcome = Outcome::kFailed;
  } else {
    end.outcome = ending == Ending::kBreak ? Outcome::kBroken : Outcome::kSucceeded;
  }
  return end;
}

}  // namespace run
