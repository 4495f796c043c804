#pragma once

#include <cstdint>

#include "dialogue/steps.h"

/// The questionnaire and the writer of the new AE.BAT (steps 2550-2840): "ECHO OFF", then for
/// each option asked in turn the command lines of those answered yes, then "CLS". All names are
/// read before the first question; each option's lines right after its answer, whatever it is.
namespace dialogue {

/// The step that opens the options file: a 53 there, and only there, is the options file
/// missing.
inline constexpr std::uint16_t kOpenOptionsStep = 2580;

Next InstallSecondHandler(DialogueState& state);  // 2550
Next OpenOptions(DialogueState& state);           // 2580
Next StartBatchFile(DialogueState& state);        // 2610
Next ReadOptionNames(DialogueState& state);       // 2640
Next StartOptionLoop(DialogueState& state);       // 2670
Next AskOptionQuestion(DialogueState& state);     // 2700
Next AwaitOptionAnswer(DialogueState& state);     // 2710, the call
Next CheckOptionAnswer(DialogueState& state);     // 2710, after the return
Next ReadCommandLines(DialogueState& state);      // 2740
Next WriteChosenLines(DialogueState& state);      // 2780
Next NextOption(DialogueState& state);            // 2810
Next FinishBatchFile(DialogueState& state);       // 2840

}  // namespace dialogue
