#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dialogue/options_file.h"
#include "dialogue/step_names.h"
#include "run/program.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

/// The dialogue as a machine of numbered steps: the state every step works on, what a step may
/// answer, and the runner that alone moves control and tells the trap the current step.
namespace dialogue {

inline constexpr int kMaxOptions = 50;
inline constexpr int kMaxCommandLines = 25;

/// The dialogue's two files, on fixed slots.
inline constexpr textfile::Slot kBatchSlot{1};    // AE.BAT
inline constexpr textfile::Slot kOptionsSlot{2};  // DIVURAZ.OPT

/// Answers given by name before the run: each option's name as the run reads it, with the key
/// that answers its question (`y` or `n`). A run given them answers the review with `n`:
/// asking for answers is asking for a new batch file.
using NamedAnswers = std::map<std::string, char, std::less<>>;

/// The dialogue's global variables; everything starts as 0 or the empty string.
struct DialogueVariables {
  std::string batch_file_name;  // BatchFileName
  std::string answer;           // Answer
  std::int16_t answer_rejected = 0;
  std::int16_t option_count = 0;
  std::int16_t option_index = 0;
  std::int16_t option_passes = 0;  // the count the option loop took at step 2670
  std::int16_t command_count = 0;
  std::int16_t command_index = 0;
  std::array<std::string, kMaxOptions> option_names;        // OptionNames, slots 1-50
  std::array<std::string, kMaxCommandLines> command_lines;  // CommandLines, slots 1-25

  std::int16_t asked_option = 0;  // whose question the prompt answers; 0: the review's

  // What the run made of the files, for the word at the end.
  std::int16_t batch_lines = 0;               // the lines written to the new batch file
  std::int16_t options_chosen = 0;            // the options answered yes
  bool backed_up = false;                     // the declined batch file became the backup
  bool batch_written = false;                 // the new batch file was written and closed
  std::vector<run::AnsweredOption> answered;  // each option's question as answered
};

/// What every step works on: the dialogue's variables, and the run they belong to, with its
/// trap, console and files at hand.
struct DialogueState : DialogueVariables {
  explicit DialogueState(run::RunContext& of)
      : run(of), trap(of.trap), console(of.console), files(of.files) {}

  run::RunContext& run;
  errortrap::Trap& trap;
  console::Console& console;
  textfile::Files& files;

  // How this run reads and writes its files.
  /// The file read as the options file.
  std::string options_file_name{kOptionsFileName};
  /// Told of the questionnaire's reading of the options file; none when nobody observes it.
  OptionsObserver* options_observer = nullptr;
  /// False for a reading that writes nothing: the lines of the new batch file are counted,
  /// not written.
  bool writes_batch_file = true;
  /// Answers given by name before the run; none, and every question waits for its key.
  const NamedAnswers* named_answers = nullptr;
};

/// Where control goes after a step.
class Next {
 public:
  enum class Kind { kInOrder, kJumpTo, kCall, kReturn, kEnd };

  /// On to the next step of the table.
  static Next InOrder() { return Next(Kind::kInOrder); }
  /// On to the named step.
  static Next JumpTo(StepName step) { return Next(Kind::kJumpTo, step); }
  /// Into the subroutine at this step; its return continues with the table entry after this one.
  static Next Call(StepName step) { return Next(Kind::kCall, step); }
  /// Back from the subroutine.
  static Next Return() { return Next(Kind::kReturn); }
  /// The end sequence, after the step has printed what its way out prints.
  static Next End(run::Ending ending) { return Next(Kind::kEnd, StepName{0}, ending); }

  Kind kind() const { return kind_; }
  /// Where a jump or a call goes.
  StepName step() const { return step_; }
  run::Ending ending() const { return ending_; }

 private:
  explicit Next(Kind kind, StepName step = StepName{0}, run::Ending ending = run::Ending::kNormal)
      : kind_(kind), step_(step), ending_(ending) {}

  Kind kind_;
  StepName step_;
  run::Ending ending_;
};

using StepFunction = Next (*)(DialogueState&);

/// One step: its name and what it does. A step whose operations go on after a subroutine
/// call is two entries with the same name, so that the part after the return still reports
/// the calling step.
struct Step {
  StepName name;
  StepFunction run = nullptr;
};

/// `SetHandler`: the named step is the handler from the next failure on.
void SetHandler(DialogueState& state, StepName handler);
/// `ResumeAt`: ends the handler state (20 when no handler runs) and continues at `step`.
Next ResumeAt(DialogueState& state, StepName step);
/// `EndProgram`: the end sequence as a normal end.
Next EndProgram();
/// `StopProgram`: the stop message, then the end sequence as an abnormal end.
Next StopProgram(DialogueState& state);

/// Where a walk of the steps stopped, short of the end sequence.
struct Walked {
  enum class How {
    kEnded,      // at an end: `EndProgram`, `StopProgram`, or past the last step
    kBroken,     // the break end
    kUnhandled,  // a failure no handler took: `failure`, at the trap's current step
    kReached,    // at the step the walk was to stop at, which is not entered
  };
  How how = How::kEnded;
  run::Ending ending = run::Ending::kNormal;  // the end sequence's kind of end
  errortrap::Failure failure;
};

/// Walks a table of steps from step `first` until an end, the break end, a failure that no
/// handler takes, or control reaching `until`; what stopped it.
Walked WalkSteps(std::span<const Step> steps, StepName first, DialogueState& state,
                 std::optional<StepName> until = std::nullopt);
/// Walks the dialogue's own steps so.
Walked WalkDialogue(StepName first, DialogueState& state,
                    std::optional<StepName> until = std::nullopt);

/// Runs a table of steps from step `first` to one of its ends, the end sequence included;
/// returns what it ended with.
run::RunEnd RunSteps(std::span<const Step> steps, StepName first, DialogueState& state);

/// Runs the dialogue from its first step to one of its ends; returns what it ended with.
run::RunEnd RunDialogue(DialogueState& state);

/// The whole dialogue on `run`, from the program start on, its reading of the options file
/// observed by `options_observer` when one is given, its questions answered by `named_answers`
/// where they name them; returns what it ended with, with what a new batch file holds.
run::RunEnd RunProgram(run::RunContext& run, OptionsObserver* options_observer = nullptr,
                       const NamedAnswers* named_answers = nullptr);
/// The program start on `seams`, then the whole dialogue.
run::RunEnd RunProgram(const run::Seams& seams, OptionsObserver* options_observer = nullptr,
                       const NamedAnswers* named_answers = nullptr);

}  // namespace dialogue
