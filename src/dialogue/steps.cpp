// The runner is the only code that moves control: it tells the trap each step as it begins,
// follows what the step answers, keeps the return point of the one subroutine, and catches
// the failures and the break end that operations raise.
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
    {2010, SetUpScreen},
    {2040, ShowTitle},
    {2050, ShowFirstVersion},
    {2060, ShowCurrentVersion},
    {2070, EndBanner},
    {2080, NameBatchFile},
    {2110, InstallFirstHandler},
    // The review of an existing batch file.
    {2140, OpenOldBatchFile},
    {2180, CheckForEmptyFile},
    {2210, ColorNoOldVersion},
    {2220, ReportNoOldVersion},
    {2250, StartSetUpMessage},
    {2260, AnnounceQuestions},
    {2270, EndSetUpMessage},
    {2300, CreateBatchFile},
    {2340, ColorFoundHeading},
    {2350, ShowFoundHeading},
    {2360, ShowFoundFileName},
    {2370, ColorRules},
    {2380, ShowTopRule},
    {2390, ColorBatchLines},
    {2400, ShowBatchLines},
    {2410, ColorBottomRule},
    {2420, ShowBottomRule},
    {2450, ColorReviewQuestion},
    {2460, AskReviewQuestion},
    {2470, AwaitReviewAnswer},
    {2470, CheckReviewAnswer},
    {2520, KeepOrPutAside},
    // The questionnaire and the writer of the new batch file.
    {2550, InstallSecondHandler},
    {2580, OpenOptions},
    {2610, StartBatchFile},
    {2640, ReadOptionNames},
    {2670, StartOptionLoop},
    {2700, AskOptionQuestion},
    {2710, AwaitOptionAnswer},
    {2710, CheckOptionAnswer},
    {2740, ReadCommandLines},
    {2780, WriteChosenLines},
    {2810, NextOption},
    {2840, FinishBatchFile},
    // AskYesNo, the one subroutine.
    {2960, AwaitAnswerKey},
    {2990, CompleteYesOrNo},
    {3030, EndRejectedAnswer},
    {3040, ShowHowToAnswer},
    {3050, AskForAnotherKey},
    {3060, ReturnFromYesNo},
    // The handlers and their reports.
    {3130, FirstHandler},
    {3140, SecondHandler},
    {3150, ShowErrorHeading},
    {3160, ShowErrorNumbers},
    {3170, ShowErrorAdvice},
    {3180, EndAfterErrorReport},
};
constexpr std::uint16_t kFirstStep = 2010;

std::optional<std::size_t> Find(std::span<const Step> steps, std::uint16_t line) {
  for (std::size_t at = 0; at < steps.size(); ++at) {
    if (steps[at].line == line) return at;
  }
  return std::nullopt;
}

std::size_t IndexOf(std::span<const Step> steps, std::uint16_t line) {
  std::optional<std::size_t> at = Find(steps, line);
  // Only the dialogue's own constants name steps, so a miss is a fault of the table.
  if (!at) errortrap::RaiseError(errortrap::kInternalError);
  return *at;
}

run::RunEnd EndUnhandled(const errortrap::Failure& failure) {
  run::KeepFailure(failure, errortrap::TheTrap().CurrentLine());
  run::PrintUnhandledFailure(failure.code);
  return run::RunEndSequence(Ending::kAbnormal);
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

Next ResumeAt(std::uint16_t line) {
  errortrap::TheTrap().EndHandler();
  run::ForgetFailure();
  return Next::JumpTo(line);
}

Next EndProgram() { return Next::End(Ending::kNormal); }

Next StopProgram() {
  run::PrintStopMessage();
  return Next::End(Ending::kAbnormal);
}

run::RunEnd RunSteps(std::span<const Step> steps, std::uint16_t first, DialogueState& state) {
  errortrap::Trap& trap = errortrap::TheTrap();
  std::size_t at = Find(steps, first).value_or(steps.size());
  std::optional<std::size_t> return_to;
  for (;;) {
    try {
      if (at == steps.size()) {
        // Running past the last step is the normal end, but not while a handler runs.
        if (trap.InHandler()) errortrap::RaiseError(errortrap::kNoResume);
        return run::RunEndSequence(Ending::kNormal);
      }
      const Step& step = steps[at];
      trap.Enter(LineNumber{step.line});
      errortrap::CheckEndRequest();
      Next next = step.run(state);
      switch (next.kind()) {
        case Next::Kind::kInOrder:
          ++at;
          break;
        case Next::Kind::kJumpTo:
          at = IndexOf(steps, next.line());
          break;
        case Next::Kind::kCall:
          return_to = at + 1;
          at = IndexOf(steps, next.line());
          break;
        case Next::Kind::kReturn:
          if (!return_to) errortrap::RaiseError(errortrap::kReturnWithoutGosub);
          at = *return_to;
          return_to.reset();
          break;
        case Next::Kind::kEnd:
          return run::RunEndSequence(next.ending());
      }
    } catch (const errortrap::BreakRequest&) {
      run::PrintBreakMessage();
      return run::RunEndSequence(Ending::kBreak);
    } catch (...) {
      // The end sequence raises nothing itself; what still escapes it cannot end it again.
      if (errortrap::EndBegun()) {
        run::RunEnd failed;
        failed.outcome = run::Outcome::kFailed;
        return failed;
      }
      const errortrap::Failure failure = FailureOf(std::current_exception());
      std::optional<LineNumber> handler = trap.Route(failure.code);
      std::optional<std::size_t> handler_at = handler ? Find(steps, handler->value) : std::nullopt;
      if (!handler_at) return EndUnhandled(failure);
      run::KeepFailure(failure, trap.LastErrorLine());
      return_to.reset();  // a failure abandons the subroutine: the handler never returns into it
      at = *handler_at;
    }
  }
}

run::RunEnd RunDialogue(DialogueState& state) { return RunSteps(kSteps, kFirstStep, state); }

run::RunEnd RunProgram(const run::Seams& seams) {
  run::StartProgram(seams);
  DialogueState state;
  run::RunEnd end = RunDialogue(state);
  // A request that came once the new file had its name ends the run by it, the file kept.
  bool kept = end.outcome == run::Outcome::kSucceeded || end.outcome == run::Outcome::kEndRequested;
  if (kept && state.batch_written) {
    end.written = run::WrittenBatch{
        .file = state.batch_file_name,
        .backup = state.backed_up ? std::string(kBackupFileName) : std::string(),
        .lines = state.batch_lines,
        .options_chosen = state.options_chosen,
        .options = std::max<int>(state.option_count, 0),
    };
  }
  return end;
}

}  // namespace dialogue
