#pragma once

#include <string_view>

#include "dialogue/steps.h"

/// The review of an existing AE.BAT (steps 2140-2520): a missing or empty file leads to the
/// first-time set-up message; a file with lines is shown between two rules and kept on a yes,
/// or put aside as AE.BAK on a no. Every road into the questionnaire creates AE.BAT afresh.
namespace dialogue {

/// The declined batch file is kept under this name.
inline constexpr std::string_view kBackupFileName = "AE.BAK";

Next OpenOldBatchFile(DialogueState& state);
Next CheckForEmptyFile(DialogueState& state);
Next ColorNoOldVersion(DialogueState& state);  // entered from the first handler
Next ReportNoOldVersion(DialogueState& state);
Next StartSetUpMessage(DialogueState& state);
Next AnnounceQuestions(DialogueState& state);
Next EndSetUpMessage(DialogueState& state);
Next CreateBatchFile(DialogueState& state);
Next ColorFoundHeading(DialogueState& state);
Next ShowFoundHeading(DialogueState& state);
Next ShowFoundFileName(DialogueState& state);
Next ColorRules(DialogueState& state);
Next ShowTopRule(DialogueState& state);
Next ColorBatchLines(DialogueState& state);
Next ShowBatchLines(DialogueState& state);
Next ColorBottomRule(DialogueState& state);
Next ShowBottomRule(DialogueState& state);
Next ColorReviewQuestion(DialogueState& state);
Next AskReviewQuestion(DialogueState& state);
Next AwaitReviewAnswer(DialogueState& state);  // the call
Next CheckReviewAnswer(DialogueState& state);  // after the return
Next KeepOrPutAside(DialogueState& state);

}  // namespace dialogue
