#pragma once

#include "dialogue/steps.h"

/// The two handler steps and their reports (steps 3130-3180). The first handler turns a
/// missing batch file into the first-time set-up; the second ends a missing options file (a 53
/// where it is opened) with the fatal message and a stop; every other failure ends with the
/// general error report, which names the error number and the step it arose in.
namespace dialogue {

Next FirstHandler(DialogueState& state);
Next SecondHandler(DialogueState& state);
Next ShowErrorHeading(DialogueState& state);
Next ShowErrorNumbers(DialogueState& state);
Next ShowErrorAdvice(DialogueState& state);
Next EndAfterErrorReport(DialogueState& state);

}  // namespace dialogue
