#include "run/program.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "run/standard_error_line.h"
#include "textfile/slots.h"

namespace run {
namespace {

using errortrap::Failure;

// A message of a way out that finds no memory left to be shown is left unshown: the end it
// leads to, which puts the files right, must run all the same.
template <typename Show>
void UnlessMemoryIsGone(Show show) {
  try {
    show();
  } catch (const std::bad_alloc&) {
  }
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

}  // namespace

RunContext::RunContext(const Seams& seams) : files(*seams.host, end) {
  console.OpenConsole(*seams.front_end, *seams.keys, *seams.clock);
}

void RunContext::PrintWithLine(std::string_view text) {
  UnlessMemoryIsGone([&] {
    std::string row(text);
    row += " in line ";
    row += std::to_string(trap.CurrentLine().value);
    console.PrintLine("");
    console.PrintLine(row);
  });
}

void RunContext::PrintUnhandledFailure(errortrap::ErrorCode code) {
  PrintWithLine(errortrap::MessageFor(code));
}

void RunContext::KeepFailure(const Failure& failure, errortrap::LineNumber line) {
  try {
    if (failure.host) kept_ = KeptFailure{failure.code, line, *failure.host};
  } catch (const std::bad_alloc&) {
    kept_.reset();  // the report on the screen still names the failure
  }
}

void RunContext::ForgetFailure() { kept_.reset(); }

std::string RunContext::HostReasonLine() const {
  if (!kept_) return "";
  std::string line;
  if (!kept_->said.name.empty()) line += kept_->said.name + ": ";
  line += kept_->said.doing + ": " + kept_->said.reason;
  line += " (error " + std::to_string(kept_->code.value) + " at step " +
          std::to_string(kept_->line.value) + ")";
  return StandardErrorLine(line);
}

void RunContext::PrintStopMessage() { PrintWithLine("STOP"); }

void RunContext::PrintBreakMessage() {
  UnlessMemoryIsGone([&] {
    console.PrintLine("");
    console.PrintText("*Break*");
  });
}

// A close that fails while the program ends is reported once and its file dropped: closing
// them all gives up the file whose close raises, so every pass ends at least one file and the
// end always reaches the return.
bool RunContext::CloseFilesForEnd() {
  bool clean = true;
  for (;;) {
    try {
      files.CloseAllFiles();
      return clean;
    } catch (const Failure& failure) {
      KeepFailure(failure, trap.CurrentLine());
      PrintUnhandledFailure(failure.code);
      clean = false;
    } catch (const std::bad_alloc&) {
      clean = false;  // the file is given up all the same; no memory is left to tell it
    }
  }
}

RunEnd RunContext::EndSequence(Ending ending) {
  end.Begin();  // from here on, and after the run, a request to end waits for this
  UnlessMemoryIsGone([&] { console.PrintLine(""); });
  bool clean = CloseFilesForEnd();
  std::vector<textfile::RebuildLeft> rebuilds = files.EndRebuilds();
  console.CloseConsole(ending == Ending::kNormal);

  RunEnd ended;
  ended.reason = HostReasonLine();
  for (const textfile::RebuildLeft& left : rebuilds) ended.unfinished_rebuild += LineFor(left);
  ended.reported_code = trap.LastErrorCode();
  ended.reported_step = trap.LastErrorLine();
  int host_signal = errortrap::EndRequestSignal();
  if (host_signal != 0) {
    // The caller asked for the end and is told it by its own request, whatever the end met
    // and whenever the request came: before the new file took its name, the rebuild is
    // undone; from its rename on, the new file stands.
    ended.outcome = Outcome::kEndRequested;
    ended.end_signal = host_signal;
  } else if (!clean || ending == Ending::kAbnormal || errortrap::OutputLost() ||
             (ending == Ending::kNormal && trap.InHandler())) {
    ended.outcome = Outcome::kFailed;
  } else {
    ended.outcome = ending == Ending::kBreak ? Outcome::kBroken : Outcome::kSucceeded;
  }
  return ended;
}

}  // namespace run
