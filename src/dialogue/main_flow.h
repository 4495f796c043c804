#pragma once

#include <string_view>

#include "dialogue/steps.h"

/// The start-up steps: screen set-up, banner, batch-file name, first handler; and the normal
/// end shared by the two ends that succeed.
namespace dialogue {

/// The batch file's name, which step 2080 gives `BatchFileName`.
inline constexpr std::string_view kBatchFileName = "AE.BAT";

Next SetUpScreen(DialogueState& state);
Next ShowTitle(DialogueState& state);
Next ShowFirstVersion(DialogueState& state);
Next ShowCurrentVersion(DialogueState& state);
Next EndBanner(DialogueState& state);
Next NameBatchFile(DialogueState& state);
Next InstallFirstHandler(DialogueState& state);

/// The normal end: the screen cleared, colour 15, `EndProgram`.
Next NormalEnd(DialogueState& state);

}  // namespace dialogue
