// The prompt's answer is the key exactly as the keyboard delivers it: one character, or a 0
// and a scan code for an extended key, which therefore never equals a one-letter answer. Keys
// typed ahead are never discarded, so they answer the following questions in turn. A question
// answered by name before the run takes the key of its answer instead, without a look at the
// keyboard: the keys typed and the break key stay for the next question that waits.
#include "dialogue/yes_no_prompt.h"

#include "console/console.h"
#include "dialogue/options_file.h"

namespace dialogue {
namespace {

// The key that answers the question asked when it was named before the run; "" when it was not.
std::string NamedKey(DialogueState& state) {
  if (state.named_answers == nullptr) return "";
  if (state.asked_option == 0) return "n";
  auto named = state.named_answers->find(TableSlot(state.option_names, state.asked_option));
  return named == state.named_answers->end() ? "" : std::string(1, named->second);
}

}  // namespace

Next AwaitAnswerKey(DialogueState& state) {
  state.console.SetColor(14);
  state.answer = NamedKey(state);
  // A named answer shows the run so far as the wait would, so that a transcript that cannot
  // be written ends the run before the new file takes its name, as it does for typed keys.
  if (!state.answer.empty()) state.console.CatchUp();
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
