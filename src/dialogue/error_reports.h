#pragma once

#include "dialogue/steps.h"

/// The two handler steps and their reports (steps 3130-3180). The first handler turns a
/// missing batch file into the first-time set-up; the second ends a missing options file (a 53
/// where it is opened) with the fatal message and a stop; every other failure ends with the
/// general error report, which names the error number and the step it arose in.
namespace dialogue {

Next FirstHandler(DialogueState& state);         // 3130
Next SecondHandler(DialogueState& state);        // 3140
Next ShowErrorHeading(DialogueState& state);     // 3150
Next ShowErrorNumbers(DialogueState& state);     // 3160
Next ShowErrorAdvice(DialogueState& state);      // 3170
Next EndAfterErrorReport(DialogueState& state);  // 3180

}  // namespace dialogue
