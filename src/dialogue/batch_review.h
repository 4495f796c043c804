#pragma once

#include "dialogue/steps.h"

/// The review of an existing AE.BAT (steps 2140-2520): a missing or empty file leads to the
/// first-time set-up message; a file with lines is shown between two rules and kept on a yes,
/// or put aside as AE.BAK on a no. Every road into the questionnaire creates AE.BAT afresh.
namespace dialogue {

/// The declined batch file is kept under this name.
inline constexpr std::string_view kBackupFileName = "AE.BAK";

Next OpenOldBatchFile(DialogueState& state);     // 2140
Next CheckForEmptyFile(DialogueState& state);    // 2180
Next ColorNoOldVersion(DialogueState& state);    // 2210, entered from the first handler
Next ReportNoOldVersion(DialogueState& state);   // 2220
Next StartSetUpMessage(DialogueState& state);    // 2250
Next AnnounceQuestions(DialogueState& state);    // 2260
Next EndSetUpMessage(DialogueState& state);      // 2270
Next CreateBatchFile(DialogueState& state);      // 2300
Next ColorFoundHeading(DialogueState& state);    // 2340
Next ShowFoundHeading(DialogueState& state);     // 2350
Next ShowFoundFileName(DialogueState& state);    // 2360
Next ColorRules(DialogueState& state);           // 2370
Next ShowTopRule(DialogueState& state);          // 2380
Next ColorBatchLines(DialogueState& state);      // 2390
Next ShowBatchLines(DialogueState& state);       // 2400
Next ColorBottomRule(DialogueState& state);      // 2410
Next ShowBottomRule(DialogueState& state);       // 2420
Next ColorReviewQuestion(DialogueState& state);  // 2450
Next AskReviewQuestion(DialogueState& state);    // 2460
Next AwaitReviewAnswer(DialogueState& state);    // 2470, the call
Next CheckReviewAnswer(DialogueState& state);    // 2470, after the return
Next KeepOrPutAside(DialogueState& state);       // 2520

}  // namespace dialogue
