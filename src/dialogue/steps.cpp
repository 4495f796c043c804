// The runner is the only code that moves control: it tells the trap each step as it begins,
// follows what the step answers, keeps the return point of the one subroutine, and catches
// the failures and the break end that operations raise. A walk of the steps stops at an end,
// the break end or a failure no handler takes, or where it was asked to stop; a run then ends
// with the end sequence, a reading of the options file with what it read.
#include "dialogue/steps.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "dialogue/batch_review.h"
#include "dialogue/error_reports.h"
#include "dialogue/main_flow.h"
#include "dialogue/questionnaire.h"
#include "dialogue/yes_no_prompt.h"
#include "errortrap/end_request.h"
#include "errortrap/trap.h"

namespace dialogue {
namespace {

using errortrap::LineNumber;
using run::Ending;

constexpr Step kSteps[] = {
    // The main flow.
    {kSetUpScreen, SetUpScreen},
    {kShowTitle, ShowTitle},
    {kShowFirstVersion, ShowFirstVersion},
    {kShowCurrentVersion, ShowCurrentVersion},
    {kEndBanner, EndBanner},
    {kNameBatchFile, NameBatchFile},
    {kInstallFirstHandler, InstallFirstHandler},
    // The review of an existing batch file.
    {kOpenOldBatchFile, OpenOldBatchFile},
    {kCheckForEmptyFile, CheckForEmptyFile},
    {kColorNoOldVersion, ColorNoOldVersion},
    {kReportNoOldVersion, ReportNoOldVersion},
    {kStartSetUpMessage, StartSetUpMessage},
    {kAnnounceQuestions, AnnounceQuestions},
    {kEndSetUpMessage, EndSetUpMessage},
    {kCreateBatchFile, CreateBatchFile},
    {kColorFoundHeading, ColorFoundHeading},
    {kShowFoundHeading, ShowFoundHeading},
    {kShowFoundFileName, ShowFoundFileName},
    {kColorRules, ColorRules},
    {kShowTopRule, ShowTopRule},
    {kColorBatchLines, ColorBatchLines},
    {kShowBatchLines, ShowBatchLines},
    {kColorBottomRule, ColorBottomRule},
    {kShowBottomRule, ShowBottomRule},
    {kColorReviewQuestion, ColorReviewQuestion},
    {kAskReviewQuestion, AskReviewQuestion},
    {kReviewAnswer, AwaitReviewAnswer},
    {kReviewAnswer, CheckReviewAnswer},
    {kKeepOrPutAside, KeepOrPutAside},
    // The questionnaire and the writer of the new batch file.
    {kInstallSecondHandler, InstallSecondHandler},
    {kOpenOptions, OpenOptions},
    {kStartBatchFile, StartBatchFile},
    {kReadOptionNames, ReadOptionNames},
    {kStartOptionLoop, StartOptionLoop},
    {kAskOptionQuestion, AskOptionQuestion},
    {kOptionAnswer, AwaitOptionAnswer},
    {kOptionAnswer, CheckOptionAnswer},
    {kReadCommandLines, ReadCommandLines},
    {kWriteChosenLines, WriteChosenLines},
    {kNextOption, NextOption},
    {kFinishBatchFile, FinishBatchFile},
    // AskYesNo, the one subroutine.
    {kAskYesNo, AwaitAnswerKey},
    {kCompleteYesOrNo, CompleteYesOrNo},
    {kEndRejectedAnswer, EndRejectedAnswer},
    {kShowHowToAnswer, ShowHowToAnswer},
    {kAskForAnotherKey, AskForAnotherKey},
    {kReturnFromYesNo, ReturnFromYesNo},
    // The handlers and their reports.
    {kFirstHandler, FirstHandler},
    {kSecondHandler, SecondHandler},
    {kShowErrorHeading, ShowErrorHeading},
    {kShowErrorNumbers, ShowErrorNumbers},
    {kShowErrorAdvice, ShowErrorAdvice},
    {kEndAfterErrorReport, EndAfterErrorReport},
};
constexpr StepName kFirstStep = kSetUpScreen;

constexpr bool InTable(StepName name) {
  for (const Step& step : kSteps) {
    if (step.name == name) return true;
  }
  return false;
}

constexpr bool EveryNameInTable() {
  for (StepName name : kNamedSteps) {
    if (!InTable(name)) return false;
  }
  return true;
}

// Two names of one number would be two steps that report alike.
constexpr bool NamesApart() {
  for (std::size_t at = 0; at < std::size(kNamedSteps); ++at) {
    for (std::size_t other = at + 1; other < std::size(kNamedSteps); ++other) {
      if (kNamedSteps[at] == kNamedSteps[other]) return false;
    }
  }
  return true;
}

constexpr bool EveryEntryNamed() {
  for (const Step& step : kSteps) {
    if (std::find(std::begin(kNamedSteps), std::end(kNamedSteps), step.name) ==
        std::end(kNamedSteps)) {
      return false;
    }
  }
  return true;
}

static_assert(EveryNameInTable(), "a named step has no entry in the table of steps");
static_assert(EveryEntryNamed(), "an entry of the table of steps is not in the list of names");
static_assert(NamesApart(), "two step names share a number");

std::optional<std::size_t> Find(std::span<const Step> steps, LineNumber line) {
  for (std::size_t at = 0; at < steps.size(); ++at) {
    if (steps[at].name.line() == line) return at;
  }
  return std::nullopt;
}

std::size_t IndexOf(std::span<const Step> steps, StepName step) {
  std::optional<std::size_t> at = Find(steps, step.line());
  // A table of the dialogue holds every name; a miss is a fault of a table of a test's.
  if (!at) errortrap::RaiseError(errortrap::kInternalError);
  return *at;
}

// The failure in flight; an exception that is not the trap's own, as the failure the program can
// name: memory used up is the string space's (a file that is opened raises its own 7 before this),
// and anything else a fault of the program.
errortrap::Failure FailureOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(std::move(thrown));
  } catch (const errortrap::Failure& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return {errortrap::kOutOfStringSpace, std::nullopt};
  } catch (...) {
    return {errortrap::kInternalError, std::nullopt};
  }
}

}  // namespace

void SetHandler(DialogueState& state, StepName handler) { state.trap.SetHandler(handler.line()); }

Next ResumeAt(DialogueState& state, StepName step) {
  state.trap.EndHandler();
  state.run.ForgetFailure();
  return Next::JumpTo(step);
}

Next EndProgram() { return Next::End(Ending::kNormal); }

Next StopProgram(DialogueState& state) {
  state.run.PrintStopMessage();
  return Next::End(Ending::kAbnormal);
}

Walked WalkSteps(std::span<const Step> steps, StepName first, DialogueState& state,
                 std::optional<StepName> until) {
  errortrap::Trap& trap = state.trap;
  std::size_t at = Find(steps, first.line()).value_or(steps.size());
  std::optional<std::size_t> return_to;
  for (;;) {
    try {
      if (at == steps.size()) {
        // Running past the last step is the normal end, but not while a handler runs.
        if (trap.InHandler()) errortrap::RaiseError(errortrap::kNoResume);
        return {Walked::How::kEnded, Ending::kNormal, {}};
      }
      const Step& step = steps[at];
      if (until && step.name == *until) return {Walked::How::kReached, Ending::kNormal, {}};
      trap.Enter(step.name.line());
      state.run.end.CheckEndRequest();
      Next next = step.run(state);
      switch (next.kind()) {
        case Next::Kind::kInOrder:
          ++at;
          break;
        case Next::Kind::kJumpTo:
          at = IndexOf(steps, next.step());
          break;
        case Next::Kind::kCall:
          return_to = at + 1;
          at = IndexOf(steps, next.step());
          break;
        case Next::Kind::kReturn:
          if (!return_to) errortrap::RaiseError(errortrap::kReturnWithoutGosub);
          at = *return_to;
          return_to.reset();
          break;
        case Next::Kind::kEnd:
          return {Walked::How::kEnded, next.ending(), {}};
      }
    } catch (const errortrap::BreakRequest&) {
      return {Walked::How::kBroken, Ending::kBreak, {}};
    } catch (...) {
      const errortrap::Failure failure = FailureOf(std::current_exception());
      std::optional<LineNumber> handler = trap.Route(failure.code);
      std::optional<std::size_t> handler_at = handler ? Find(steps, *handler) : std::nullopt;
      if (!handler_at) return {Walked::How::kUnhandled, Ending::kAbnormal, failure};
      state.run.KeepFailure(failure, trap.LastErrorLine());
      return_to.reset();  // a failure abandons the subroutine: the handler never returns into it
      at = *handler_at;
    }
  }
}

run::RunEnd RunSteps(std::span<const Step> steps, StepName first, DialogueState& state) {
  run::RunContext& run = state.run;
  const Walked walked = WalkSteps(steps, first, state);
  try {
    switch (walked.how) {
      case Walked::How::kBroken:
        run.PrintBreakMessage();
        break;
      case Walked::How::kUnhandled:
        run.KeepFailure(walked.failure, run.trap.CurrentLine());
        run.PrintUnhandledFailure(walked.failure.code);
        break;
      case Walked::How::kEnded:
      case Walked::How::kReached:
        break;
    }
    return run.EndSequence(walked.ending);
  } catch (...) {
    // The end sequence raises nothing itself; what still escapes it cannot end it again.
    run::RunEnd failed;
    failed.outcome = run::Outcome::kFailed;
    return failed;
  }
}

Walked WalkDialogue(StepName first, DialogueState& state, std::optional<StepName> until) {
  return WalkSteps(kSteps, first, state, until);
}

run::RunEnd RunDialogue(DialogueState& state) { return RunSteps(kSteps, kFirstStep, state); }

run::RunEnd RunProgram(const run::Seams& seams, OptionsObserver* options_observer,
                       const NamedAnswers* named_answers) {
  run::RunContext run(seams);
  return RunProgram(run, options_observer, named_answers);
}

run::RunEnd RunProgram(run::RunContext& run, OptionsObserver* options_observer,
                       const NamedAnswers* named_answers) {
  // A break key from before the run is not the run's; a request to end stays, since the
  // handlers that take requests are in place before the run starts: the run then ends at its
  // first step.
  errortrap::TakeBreakFlag();
  DialogueState state(run);
  state.options_observer = options_observer;
  state.named_answers = named_answers;
  run::RunEnd end = RunDialogue(state);
  // Once the new file has its name nothing undoes it: whatever the end meets after that (a
  // request to end, the options file's close refused), the file stands and is told.
  if (state.batch_written) {
    end.written = run::WrittenBatch{
        .file = state.batch_file_name,
        .backup = state.backed_up ? std::string(kBackupFileName) : std::string(),
        .lines = state.batch_lines,
        .options_chosen = state.options_chosen,
        .options = std::max<int>(state.option_count, 0),
    };
    end.answered = std::move(state.answered);
  }
  return end;
}

}  // namespace dialogue
