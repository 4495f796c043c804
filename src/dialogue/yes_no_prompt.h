#pragma once

#include "dialogue/steps.h"

/// `AskYesNo`, the dialogue's one subroutine (steps 2960-3060): one key answers the question
/// just printed. Y or N in either case is completed on the screen and leaves `answer` "Y" or
/// "N"; any other key is echoed, rejected with two blinking lines, and leaves
/// `answer_rejected` 1 for the caller to ask again.
namespace dialogue {

Next AwaitAnswerKey(DialogueState& state);     // 2960
Next CompleteYesOrNo(DialogueState& state);    // 2990
Next EndRejectedAnswer(DialogueState& state);  // 3030
Next ShowHowToAnswer(DialogueState& state);    // 3040
Next AskForAnotherKey(DialogueState& state);   // 3050
Next ReturnFromYesNo(DialogueState& state);    // 3060

}  // namespace dialogue
