#include "dialogue/main_flow.h"

#include "console/console.h"

namespace dialogue {

using console::PrintLine;
using console::SetColor;

Next SetUpScreen(DialogueState&) {
  console::InitScreen();
  console::SetKeyLine(false);
  console::ClearScreen();
  return Next::InOrder();
}

Next ShowTitle(DialogueState&) {
  PrintLine("MORVANTIC");
  PrintLine("");
  return Next::InOrder();
}

Next ShowFirstVersion(DialogueState&) {
  SetColor(3);
  PrintLine("Version 1.0 of 5/26/85");
  SetColor(7);
  return Next::InOrder();
}

Next ShowCurrentVersion(DialogueState&) {
  PrintLine("Version 2.0 of 8/16/85 (current)");
  return Next::InOrder();
}

Next EndBanner(DialogueState&) {
  PrintLine("");
  return Next::InOrder();
}

Next NameBatchFile(DialogueState& state) {
  state.batch_file_name = "AE.BAT";
  return Next::InOrder();
}

Next InstallFirstHandler(DialogueState&) {
  SetHandler(kFirstHandler);
  return Next::InOrder();
}

Next NormalEnd() {
  console::ClearScreen();
  SetColor(15);
  return EndProgram();
}

}  // namespace dialogue
