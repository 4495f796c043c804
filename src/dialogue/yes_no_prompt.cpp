// The prompt's answer is the key exactly as the keyboard delivers it: one character, or a 0
// and a scan code for an extended key, which therefore never equals a one-letter answer. Keys
// typed ahead are never discarded, so they answer the following questions in turn.
#include "dialogue/yes_no_prompt.h"

#include "console/console.h"

namespace dialogue {

Next AwaitAnswerKey(DialogueState& state) {
  state.console.SetColor(14);
  state.answer = "";
  // The wait blocks until a key comes instead of polling without pause.
  while (state.answer.empty()) state.answer = state.console.WaitForKey();
  state.console.PrintText(state.answer);
  state.answer_rejected = 0;
  return Next::InOrder();
}

Next CompleteYesOrNo(DialogueState& state) {
  if (state.answer == "Y" || state.answer == "y") {
    state.answer = "Y";
    state.console.PrintLine(kYesCompletion);
    return Next::Return();
  }
  if (state.answer == "N" || state.answer == "n") {
    state.answer = "N";
    state.console.PrintLine(kNoCompletion);
    return Next::Return();
  }
  return Next::InOrder();
}

Next EndRejectedAnswer(DialogueState& state) {
  state.console.SetColor(20);
  state.console.PrintLine("");
  return Next::InOrder();
}

Next ShowHowToAnswer(DialogueState& state) {
  state.console.PrintLine("You must enter either 'Y' or 'y' for 'YES' or 'N' or 'n' for 'NO'.");
  return Next::InOrder();
}

Next AskForAnotherKey(DialogueState& state) {
  state.console.PrintLine("Please re-enter your answer in the proper manner.");
  state.console.PrintLine("");
  state.answer_rejected = 1;
  return Next::InOrder();
}

Next ReturnFromYesNo(DialogueState&) { return Next::Return(); }

}  // namespace dialogue
