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

using console::PrintLine;
using console::PrintText;
using console::SetColor;
using errortrap::TheTrap;

Next FirstHandler(DialogueState&) {
  if (TheTrap().LastErrorCode() == errortrap::kFileNotFound) return ResumeAt(kColorNoOldVersion);
  return Next::InOrder();
}

// A 53 elsewhere (the new AE.BAT gone before its rename at 2840) names no missing options
// file: it gets the general report, with the host's reason beside it.
Next SecondHandler(DialogueState&) {
  if (TheTrap().LastErrorCode() != errortrap::kFileNotFound ||
      TheTrap().LastErrorLine() != kOpenOptions.line()) {
    return Next::InOrder();
  }
  run::ForgetFailure();  // the fatal message names the file and the reason itself
  PrintText("Fatal Error. File ");
  PrintText(kOptionsFileName);
  PrintLine(" could not be found.");
  PrintLine("Please create this file as per the instructions and try again.");
  return StopProgram();
}

Next ShowErrorHeading(DialogueState&) {
  SetColor(4);
  PrintLine("***** ERROR *****");
  SetColor(7);
  return Next::InOrder();
}

Next ShowErrorNumbers(DialogueState&) {
  PrintText("The error number was ");
  console::PrintNumber(TheTrap().LastErrorCode().value);
  PrintText(" which occured on line number");
  console::PrintNumber(TheTrap().LastErrorLine().value);
  PrintLine("");
  return Next::InOrder();
}

Next ShowErrorAdvice(DialogueState&) {
  PrintLine("Please contact the program author to fix this bug. See the name and");
  PrintLine("address in the source code to this program. Thank you.");
  return Next::InOrder();
}

Next EndAfterErrorReport(DialogueState&) {
  textfile::CloseFile(kBatchSlot);
  SetColor(15);
  console::SetKeyLine(true);
  return EndProgram();
}

}  // namespace dialogue
