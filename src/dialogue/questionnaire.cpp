// The options file stays open on slot 2 from step 2580 to the end of the program, which closes
// it; slot 1 holds the new batch file from step 2300 until step 2840 closes it and puts it in
// place of the old one.
#include "dialogue/questionnaire.h"

#include <string_view>

#include "console/console.h"
#include "dialogue/main_flow.h"
#include "dialogue/options_file.h"
#include "textfile/slots.h"

namespace dialogue {
namespace {

// A reading that only reads writes no file, but counts the lines as a run does.
void WriteBatchLine(DialogueState& state, std::string_view line) {
  if (state.writes_batch_file) state.files.WriteLine(kBatchSlot, line);
  ++state.batch_lines;
}

}  // namespace

Next InstallSecondHandler(DialogueState& state) {
  SetHandler(state, kSecondHandler);
  return Next::InOrder();
}

Next OpenOptions(DialogueState& state) {
  OpenOptionsFile(state);
  return Next::InOrder();
}

Next StartBatchFile(DialogueState& state) {
  WriteBatchLine(state, "ECHO OFF");
  state.option_count = ReadCount(state, {OptionsItem::Role::kOptionCount, 0, 0});
  return Next::InOrder();
}

Next ReadOptionNames(DialogueState& state) {
  ReadItemsInto(state, state.option_names, state.option_count, state.option_index,
                OptionsItem::Role::kName);
  return Next::InOrder();
}

Next StartOptionLoop(DialogueState& state) {
  state.option_passes = state.option_count;
  state.option_index = 1;
  if (state.option_index > state.option_passes) return Next::JumpTo(kFinishBatchFile);
  return Next::InOrder();
}

Next AskOptionQuestion(DialogueState& state) {
  state.console.PrintText(kQuestionBeforeName);
  state.console.PrintText(TableSlot(state.option_names, state.option_index));
  state.console.PrintText(kQuestionAfterName);
  return Next::InOrder();
}

Next AwaitOptionAnswer(DialogueState& state) {
  state.asked_option = state.option_index;
  return Next::Call(kAskYesNo);
}

Next CheckOptionAnswer(DialogueState& state) {
  state.console.SetColor(2);
  if (state.answer_rejected != 0) return Next::JumpTo(kAskOptionQuestion);
  return Next::InOrder();
}

Next ReadCommandLines(DialogueState& state) {
  state.command_count = ReadCount(state, {OptionsItem::Role::kCommandCount, state.option_index, 0});
  ReadItemsInto(state, state.command_lines, state.command_count, state.command_index,
                OptionsItem::Role::kCommandLine);
  return Next::InOrder();
}

Next WriteChosenLines(DialogueState& state) {
  bool yes = state.answer == "Y";
  state.answered.push_back({TableSlot(state.option_names, state.option_index), yes});
  if (!yes) return Next::InOrder();
  ++state.options_chosen;
  for (int at = 1; at <= state.command_count; ++at) {
    state.command_index = static_cast<std::int16_t>(at);
    WriteBatchLine(state, TableSlot(state.command_lines, state.command_index));
  }
  return Next::InOrder();
}

Next NextOption(DialogueState& state) {
  // The passes are at most 50 (step 2640 refuses more names), so the index cannot overflow.
  ++state.option_index;
  if (state.option_index <= state.option_passes) return Next::JumpTo(kAskOptionQuestion);
  return Next::InOrder();
}

Next FinishBatchFile(DialogueState& state) {
  WriteBatchLine(state, "CLS");
  state.files.CloseFile(kBatchSlot);
  // Only now, whole and on the disk, does the new file take the name.
  state.files.PutInPlace(state.batch_file_name);
  state.batch_written = true;
  return NormalEnd(state);
}

}  // namespace dialogue
