#pragma once

#include <string_view>

#include "dialogue/steps.h"

/// `AskYesNo`, the dialogue's one subroutine (steps 2960-3060): one key answers the question
/// just printed. Y or N in either case is completed on the screen and leaves `answer` "Y" or
/// "N"; any other key is echoed, rejected with two blinking lines, and leaves
/// `answer_rejected` 1 for the caller to ask again.
namespace dialogue {

/// What the prompt prints behind a Y or an N, so that the answer reads as the whole word.
inline constexpr std::string_view kYesCompletion = "es";
inline constexpr std::string_view kNoCompletion = "o";

Next AwaitAnswerKey(DialogueState& state);
Next CompleteYesOrNo(DialogueState& state);
Next EndRejectedAnswer(DialogueState& state);
Next ShowHowToAnswer(DialogueState& state);
Next AskForAnotherKey(DialogueState& state);
Next ReturnFromYesNo(DialogueState& state);

}  // namespace dialogue
