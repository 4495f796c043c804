#pragma once

#include "dialogue/steps.h"

/// The questionnaire and the writer of the new AE.BAT (steps 2550-2840): "ECHO OFF", then for
/// each option asked in turn the command lines of those answered yes, then "CLS". All names are
/// read before the first question; each option's lines right after its answer, whatever it is.
namespace dialogue {

Next InstallSecondHandler(DialogueState& state);
Next OpenOptions(DialogueState& state);
Next StartBatchFile(DialogueState& state);
Next ReadOptionNames(DialogueState& state);
Next StartOptionLoop(DialogueState& state);
Next AskOptionQuestion(DialogueState& state);
Next AwaitOptionAnswer(DialogueState& state);  // the call
Next CheckOptionAnswer(DialogueState& state);  // after the return
Next ReadCommandLines(DialogueState& state);
Next WriteChosenLines(DialogueState& state);
Next NextOption(DialogueState& state);
Next FinishBatchFile(DialogueState& state);

}  // namespace dialogue
