/*
 * Puts up the opening screen and prepares what later steps rely on; each start-up step answers in
 * order, so the table of steps alone sets their sequence.
 */
#include "dialogue/main_flow.h"

#include "console/console.h"

namespace dialogue {

Next SetUpScreen(DialogueState& state) {
  state.console.InitScreen();
  state.console.SetKeyLine(false);
  state.console.ClearScreen();
  return Next::InOrder();
}

Next ShowTitle(DialogueState& state) {
  state.console.PrintLine("MORVANTIC");
  state.console.PrintLine("");
  return Next::InOrder();
}

Next ShowFirstVersion(DialogueState& state) {
  state.console.SetColor(3);
  state.console.PrintLine("Version 1.0 of 5/26/85");
  state.console.SetColor(7);
  return Next::InOrder();
}

Next ShowCurrentVersion(DialogueState& state) {
  state.console.PrintLine("Version 2.0 of 8/16/85 (current)");
  return Next::InOrder();
}

Next EndBanner(DialogueState& state) {
  state.console.PrintLine("");
  return Next::InOrder();
}

Next NameBatchFile(DialogueState& state) {
  state.batch_file_name = kBatchFileName;
  return Next::InOrder();
}

// A failure raised before this step finds no handler set by the dialogue, so the walk ends
// unhandled.
Next InstallFirstHandler(DialogueState& state) {
  SetHandler(state, kFirstHandler);
  return Next::InOrder();
}

// Not in the table of steps: FinishBatchFile returns its answer, once the new file is in place.
Next NormalEnd(DialogueState& state) {
  state.console.ClearScreen();
  state.console.SetColor(15);
  return EndProgram();
}

}  // namespace dialogue
