#pragma once

#include "dialogue/steps.h"

/// The start-up steps: screen set-up, banner, batch-file name, first handler; and the normal
/// end shared by the two ends that succeed.
namespace dialogue {

Next SetUpScreen(DialogueState& state);          // 2010
Next ShowTitle(DialogueState& state);            // 2040
Next ShowFirstVersion(DialogueState& state);     // 2050
Next ShowCurrentVersion(DialogueState& state);   // 2060
Next EndBanner(DialogueState& state);            // 2070
Next NameBatchFile(DialogueState& state);        // 2080
Next InstallFirstHandler(DialogueState& state);  // 2110

/// The normal end: the screen cleared, colour 15, `EndProgram`.
Next NormalEnd();

}  // namespace dialogue
