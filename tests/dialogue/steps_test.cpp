/*
 * Small made-up step tables are run here through the dialogue's step runner, to pin down which
 * step is current, and so named in a report, when control moves or fails. Each table pairs a step
 * number with a plain function whose Next value says where to go. A first step usually installs
 * the handler, a later one fails, and the handler copies the trap's code and line into a shared
 * record that the test reads afterwards. Screen output goes to a recording front end, so the
 * transcript shows which steps ran.
 */
#include "dialogue/steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "errortrap/trap.h"
#include "run/program.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"

namespace {

using dialogue::DialogueState;
using dialogue::Next;
using dialogue::Step;
using dialogue::StepName;

// The steps of the tables below.
constexpr StepName kFirst{100};
constexpr StepName kSecond{110};
constexpr StepName kThird{120};
constexpr StepName kNowhere{200};  // in no table
constexpr StepName kSubroutine{500};
constexpr StepName kSubroutineEnd{510};
constexpr StepName kHandler{900};
constexpr StepName kStopStep{3140};

// What the handler saw, for the tests to read.
struct Seen {
  // No code or line can be -1, so that value left in place means the handler never ran. The record
  // is at namespace scope because the steps are plain functions and get nothing but the state.
  int code = -1;
  int line = -1;
};
Seen seen;

void Raise(std::uint8_t code) { errortrap::RaiseError(errortrap::ErrorCode{code}); }

Next Print(DialogueState& state) {
  state.console.PrintText("a");
  return Next::InOrder();
}
Next InstallHandler(DialogueState& state) {
  dialogue::SetHandler(state, kHandler);
  return Next::InOrder();
}
// The "x" goes out before colour 32 raises error 5, so it stays in the transcript as proof that
// the step had begun.
Next FailInLastOperation(DialogueState& state) {
  state.console.PrintText("x");
  state.console.SetColor(32);  // the step's last operation
  return Next::InOrder();
}
Next CallSubroutine(DialogueState&) { return Next::Call(kSubroutine); }
Next FailAfterReturn(DialogueState&) {
  Raise(61);
  return Next::InOrder();
}
// Falls through in table order to step 510, which does the returning; a subroutine may span
// several steps.
Next SubroutineBody(DialogueState&) { return Next::InOrder(); }
Next SubroutineFails(DialogueState&) {
  Raise(62);
  return Next::Return();
}
Next SubroutineReturns(DialogueState&) { return Next::Return(); }
// No failure is being handled when this runs, so the resume itself is the error and its target is
// never reached.
Next ResumeWithoutFailure(DialogueState& state) { return dialogue::ResumeAt(state, kNowhere); }
Next RecordAndEnd(DialogueState& state) {
  seen = {state.trap.LastErrorCode().value, state.trap.LastErrorLine().value};
  return dialogue::EndProgram();
}
// The record is taken before the raise, since nothing after the raise runs. A failure inside the
// handler does not enter the handler again: it ends the run.
Next RecordAndFail(DialogueState& state) {
  seen = {state.trap.LastErrorCode().value, state.trap.LastErrorLine().value};
  Raise(61);
  return Next::InOrder();
}
Next Stop(DialogueState& state) { return dialogue::StopProgram(state); }
// There is no return statement because RaiseBreak leaves by raising; it must never come back here.
Next BreakNow(DialogueState&) { errortrap::RaiseBreak(); }

class StepRunner : public ::testing::Test {
 protected:
  int Run(std::span<const Step> steps, StepName first) {
    // Clearing the record first keeps a handler that never ran from passing on values of an
    // earlier run. The context and state are new each time, so no installed handler carries over,
    // while the transcript belongs to the fixture and keeps growing.
    seen = {};
    run::RunContext run({&front_end, &keys, &clock, &host});
    DialogueState state(run);
    return run::ExitStatusOf(dialogue::RunSteps(steps, first, state));
  }

  testing_support::RecordingFrontEnd front_end;
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  testing_support::FakeHostFile host;
};

// A walk stops short of the end sequence: where it was asked to, before that step runs, or at
// a failure no handler takes, which it hands back with its step still current.
TEST_F(StepRunner, AWalkStopsWhereItWasAskedOrAtAFailureNoHandlerTakes) {
  const Step steps[] = {{kFirst, Print}, {kSecond, Print}, {kThird, FailInLastOperation}};
  const struct {
    StepName until;
    dialogue::Walked::How how;
    std::string transcript;
    int line;
  } kCases[] = {
      {kThird, dialogue::Walked::How::kReached, "aa", 110},
      {kHandler, dialogue::Walked::How::kUnhandled, "aax", 120},
  };
  for (const auto& c : kCases) {
    front_end.transcript.clear();
    run::RunContext run({&front_end, &keys, &clock, &host});
    DialogueState state(run);
    // WalkSteps is called directly, as Run would go on to the end sequence and add its line end to
    // the transcript. With 120 as the stop, steps 100 and 110 print "aa" and 110 stays current.
    // Step 900 is not in this table, so the second walk goes on into 120 and fails there.
    const dialogue::Walked walked = dialogue::WalkSteps(steps, kFirst, state, c.until);
    EXPECT_EQ(walked.how, c.how) << c.line;
    EXPECT_EQ(front_end.transcript, c.transcript) << c.line;
    EXPECT_EQ(state.trap.CurrentLine().value, c.line);
    if (c.how == dialogue::Walked::How::kUnhandled) {
      EXPECT_EQ(walked.failure.code.value, 5);
    }
  }
}

TEST_F(StepRunner, FailureInTheLastOperationReportsItsOwnStep) {
  const Step steps[] = {{kFirst, InstallHandler},
                        {kSecond, FailInLastOperation},
                        {kThird, Print},
                        {kHandler, RecordAndEnd}};
  EXPECT_EQ(Run(steps, kFirst), 1);  // a normal end from inside a handler is still a failure's end
  EXPECT_EQ(seen.code, 5);
  EXPECT_EQ(seen.line, 110);
  EXPECT_EQ(front_end.transcript, "x\n");  // step 120 never ran
}

TEST_F(StepRunner, AfterTheSubroutineReturnsTheCallingStepIsCurrent) {
  // Step 110 has two entries: the call, and the rest of the same step. Control goes 100, 110, 500,
  // 510 and back to the second 110 entry, where 61 is raised. A runner that failed to restore the
  // caller's step would report 510.
  const Step steps[] = {{kFirst, InstallHandler},
                        {kSecond, CallSubroutine},
                        {kSecond, FailAfterReturn},
                        {kSubroutine, SubroutineBody},
                        {kSubroutineEnd, SubroutineReturns},
                        {kHandler, RecordAndEnd}};
  Run(steps, kFirst);
  EXPECT_EQ(seen.code, 61);
  EXPECT_EQ(seen.line, 110);
}

TEST_F(StepRunner, InsideTheSubroutineItsOwnStepIsCurrent) {
  const Step steps[] = {
      {kFirst, InstallHandler},      {kSecond, CallSubroutine},         {kSecond, Print},
      {kSubroutine, SubroutineBody}, {kSubroutineEnd, SubroutineFails}, {kHandler, RecordAndEnd}};
  Run(steps, kFirst);
  EXPECT_EQ(seen.code, 62);
  EXPECT_EQ(seen.line, 510);
  // The single line end comes from the end sequence.
  EXPECT_EQ(front_end.transcript, "\n");  // the calling step's rest never ran
}

TEST_F(StepRunner, ResumeWithoutAFailureIsRoutedAsTwenty) {
  const Step steps[] = {
      {kFirst, InstallHandler}, {kSecond, ResumeWithoutFailure}, {kHandler, RecordAndEnd}};
  Run(steps, kFirst);
  EXPECT_EQ(seen.code, 20);
  EXPECT_EQ(seen.line, 110);
}

// Every way a run of steps ends: its message, and its status (0 only for a normal end
// outside a handler).
TEST_F(StepRunner, EachEndPrintsItsMessageAndGivesItsStatus) {
  // A trap message starts on a new line and is followed by the end's own line end, hence the two
  // at the close of those transcripts. In the No RESUME case, "x" comes from step 110 and "a" from
  // the handler at 900, which then runs off the table while the failure is still being handled.
  const struct {
    const char* what;
    std::vector<Step> steps;
    int status;
    std::string transcript;
  } kCases[] = {
      {"a failure in a handler ends with the trap's message",
       {{kFirst, InstallHandler}, {kSecond, FailInLastOperation}, {kHandler, RecordAndFail}},
       1,
       "x\nDisk full in line 900\n\n"},
      {"a failure before any handler is unhandled",
       {{kFirst, Print}, {kSecond, FailInLastOperation}},
       1,
       "ax\nIllegal function call in line 110\n\n"},
      {"a stop names its step",
       {{kFirst, Print}, {kStopStep, Stop}},
       1,
       "a\nSTOP in line 3140\n\n"},
      {"running past the last step is the normal end", {{kFirst, Print}}, 0, "a\n"},
      {"running past the last step in a handler is no resume",
       {{kFirst, InstallHandler}, {kSecond, FailInLastOperation}, {kHandler, Print}},
       1,
       "xa\nNo RESUME in line 900\n\n"},
      {"the break end prints *Break*", {{kFirst, Print}, {kSecond, BreakNow}}, 3, "a\n*Break*\n"},
  };
  for (const auto& c : kCases) {
    front_end.transcript.clear();
    EXPECT_EQ(Run(c.steps, kFirst), c.status) << c.what;
    EXPECT_EQ(front_end.transcript, c.transcript) << c.what;
  }
}

}  // namespace
