// Slot 1 goes: not open; open for input (2140, unless the file is missing); closed (2180 for
// an empty file, 2520 on a no); open for output (2300), on the new version of the file, which
// takes the file's name only once it is whole (2840). On a yes it stays open for input until
// the end closes it, so the kept file is never written.
#include "dialogue/batch_review.h"

#include <string_view>

#include "console/console.h"
#include "dialogue/main_flow.h"
#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace dialogue {
namespace {

constexpr std::string_view kRule =
    "-----------------------------------------------------------------";
static_assert(kRule.size() == 65);

}  // namespace

Next OpenOldBatchFile(DialogueState& state) {
  state.files.OpenForInput(kBatchSlot, state.batch_file_name);
  return Next::InOrder();
}

Next CheckForEmptyFile(DialogueState& state) {
  if (!state.files.AtEnd(kBatchSlot)) return Next::JumpTo(kColorFoundHeading);
  // An empty file holds nothing worth keeping, so it is deleted rather than backed up; but
  // one whose text ends at once and yet holds data behind that end is somebody's, and is
  // kept as the backup as a declined file is.
  bool holds_data = state.files.HoldsDataPastEnd(kBatchSlot);
  state.files.CloseFile(kBatchSlot);
  if (holds_data) {
    state.files.BackUpFile(state.batch_file_name, kBackupFileName);
  } else {
    state.files.DeleteFile(state.batch_file_name);
  }
  state.console.SetColor(6);
  state.console.PrintLine("No data was found in the old version of the AUTOEXEC file.");
  return Next::JumpTo(kStartSetUpMessage);
}

Next ColorNoOldVersion(DialogueState& state) {
  state.console.SetColor(6);
  return Next::InOrder();
}

Next ReportNoOldVersion(DialogueState& state) {
  state.console.PrintLine("No old version of the AUTOEXEC file 'AE.BAT' exists.");
  return Next::InOrder();
}

Next StartSetUpMessage(DialogueState& state) {
  state.console.SetColor(2);
  state.console.PrintLine("");
  return Next::InOrder();
}

Next AnnounceQuestions(DialogueState& state) {
  state.console.PrintLine("You may now set up this file according to the following questions.");
  return Next::InOrder();
}

Next EndSetUpMessage(DialogueState& state) {
  state.console.PrintLine("");
  return Next::InOrder();
}

Next CreateBatchFile(DialogueState& state) {
  state.files.OpenForOutput(kBatchSlot, state.batch_file_name);
  return Next::JumpTo(kInstallSecondHandler);
}

Next ColorFoundHeading(DialogueState& state) {
  state.console.SetColor(2);
  return Next::InOrder();
}

Next ShowFoundHeading(DialogueState& state) {
  state.console.PrintLine("The following information was found in the old version of");
  return Next::InOrder();
}

Next ShowFoundFileName(DialogueState& state) {
  state.console.PrintLine("the AUTOEXEC file 'AE.BAT':");
  return Next::InOrder();
}

Next ColorRules(DialogueState& state) {
  state.console.SetColor(18);
  return Next::InOrder();
}

Next ShowTopRule(DialogueState& state) {
  state.console.PrintLine(kRule);
  return Next::InOrder();
}

Next ColorBatchLines(DialogueState& state) {
  state.console.SetColor(14);
  return Next::InOrder();
}

[[gnu::flatten]] Next ShowBatchLines(DialogueState& state) {
  // Step 2180 found the file not at its end, so the first line is read without a test. A
  // huge file is one long step: a request to end is honoured between its lines.
  do {
    state.run.end.CheckEndRequest();
    state.console.PrintLine(textfile::ReadLineInPlace(
        state.files, kBatchSlot));  // BatchLine, neither copied nor allocated
  } while (!state.files.AtEnd(kBatchSlot));
  return Next::InOrder();
}

Next ColorBottomRule(DialogueState& state) {
  state.console.SetColor(18);
  return Next::InOrder();
}

Next ShowBottomRule(DialogueState& state) {
  state.console.PrintLine(kRule);
  return Next::InOrder();
}

Next ColorReviewQuestion(DialogueState& state) {
  state.console.SetColor(2);
  return Next::InOrder();
}

Next AskReviewQuestion(DialogueState& state) {
  state.console.PrintText("Do you wish to run with this file as it currently is? ");
  return Next::InOrder();
}

Next AwaitReviewAnswer(DialogueState& state) {
  state.asked_option = 0;
  return Next::Call(kAskYesNo);
}

Next CheckReviewAnswer(DialogueState& state) {
  state.console.SetColor(2);
  if (state.answer_rejected != 0) return Next::JumpTo(kColorReviewQuestion);
  return Next::InOrder();
}

Next KeepOrPutAside(DialogueState& state) {
  if (state.answer != "N") {
    // A file removed while the question waited cannot be kept: the road of a missing file,
    // which needs the slot free.
    if (!state.files.FileExists(state.batch_file_name)) {
      state.files.CloseFile(kBatchSlot);
      errortrap::RaiseError(errortrap::kFileNotFound);
    }
    return NormalEnd(state);
  }
  state.files.CloseFile(kBatchSlot);
  // The declined file is renamed rather than deleted, and renamed back should the run end
  // before the new one is whole. When no backup can be made, the file stays as it is and the
  // failure is reported.
  state.files.BackUpFile(state.batch_file_name, kBackupFileName);
  state.backed_up = true;
  return Next::JumpTo(kCreateBatchFile);
}

}  // namespace dialogue
