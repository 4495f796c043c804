// The handler steps run with the trap's in-handler flag on, so a failure inside them is not
// routed again: the trap ends the program with its own message naming the handler step.
#include "dialogue/error_reports.h"

#include "console/console.h"
#include "dialogue/options_file.h"
#include "dialogue/questionnaire.h"
#include "errortrap/trap.h"
#include "run/program.h"
#include "textfile/slots.h"

namespace dialogue {

Next FirstHandler(DialogueState& state) {
  if (state.trap.LastErrorCode() == errortrap::kFileNotFound)
    return ResumeAt(state, kColorNoOldVersion);
  return Next::InOrder();
}

// A 53 elsewhere (the new AE.BAT gone before its rename at 2840) names no missing options
// file: it gets the general report, with the host's reason beside it.
Next SecondHandler(DialogueState& state) {
  if (state.trap.LastErrorCode() != errortrap::kFileNotFound ||
      state.trap.LastErrorLine() != kOpenOptions.line()) {
    return Next::InOrder();
  }
  state.run.ForgetFailure();  // the fatal message names the file and the reason itself
  state.console.PrintText("Fatal Error. File ");
  state.console.PrintText(kOptionsFileName);
  state.console.PrintLine(" could not be found.");
  state.console.PrintLine("Please create this file as per the instructions and try again.");
  return StopProgram(state);
}

Next ShowErrorHeading(DialogueState& state) {
  state.console.SetColor(4);
  state.console.PrintLine("***** ERROR *****");
  state.console.SetColor(7);
  return Next::InOrder();
}

Next ShowErrorNumbers(DialogueState& state) {
  state.console.PrintText("The error number was ");
  state.console.PrintNumber(state.trap.LastErrorCode().value);
  state.console.PrintText(" which occured on line number");
  state.console.PrintNumber(state.trap.LastErrorLine().value);
  state.console.PrintLine("");
  return Next::InOrder();
}

Next ShowErrorAdvice(DialogueState& state) {
  state.console.PrintLine("Please contact the program author to fix this bug. See the name and");
  state.console.PrintLine("address in the source code to this program. Thank you.");
  return Next::InOrder();
}

Next EndAfterErrorReport(DialogueState& state) {
  state.files.CloseFile(kBatchSlot);
  state.console.SetColor(15);
  state.console.SetKeyLine(true);
  return EndProgram();
}

}  // namespace dialogue
