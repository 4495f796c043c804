#include "dialogue/steps.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "errortrap/trap.h"
#include "run/program.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"

namespace {

using dialogue::DialogueState;
using dialogue::Next;
using dialogue::Step;
using errortrap::TheTrap;

// What the handler saw, for the tests to read.
struct Seen {
  int code = -1;
  int line = -1;
};
Seen seen;

void Raise(std::uint8_t code) { errortrap::RaiseError(errortrap::ErrorCode{code}); }

Next Print(DialogueState&) {
  console::PrintText("a");
  return Next::InOrder();
}
Next InstallHandler(DialogueState&) {
  TheTrap().SetHandler(errortrap::LineNumber{900});
  return Next::InOrder();
}
Next FailInLastOperation(DialogueState&) {
  console::PrintText("x");
  console::SetColor(32);  // the step's last operation
  return Next::InOrder();
}
Next CallSubroutine(DialogueState&) { return Next::Call(500); }
Next FailAfterReturn(DialogueState&) {
  Raise(61);
  return Next::InOrder();
}
Next SubroutineBody(DialogueState&) { return Next::InOrder(); }
Next SubroutineFails(DialogueState&) {
  Raise(62);
  return Next::Return();
}
Next SubroutineReturns(DialogueState&) { return Next::Return(); }
Next ResumeWithoutFailure(DialogueState&) { return dialogue::ResumeAt(200); }
Next RecordAndEnd(DialogueState&) {
  seen = {TheTrap().LastErrorCode().value, TheTrap().LastErrorLine().value};
  return dialogue::EndProgram();
}
Next RecordAndFail(DialogueState&) {
  seen = {TheTrap().LastErrorCode().value, TheTrap().LastErrorLine().value};
  Raise(61);
  return Next::InOrder();
}
Next Stop(DialogueState&) { return dialogue::StopProgram(); }
Next BreakNow(DialogueState&) { errortrap::RaiseBreak(); }

class StepRunner : public ::testing::Test {
 protected:
  int Run(std::span<const Step> steps, std::uint16_t first) {
    seen = {};
    run::StartProgram({&front_end, &keys, &clock, &host});
    DialogueState state;
    return dialogue::RunSteps(steps, first, state);
  }

  testing_support::RecordingFrontEnd front_end;
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  testing_support::FakeHostFile host;
};

TEST_F(StepRunner, FailureInTheLastOperationReportsItsOwnStep) {
  const Step steps[] = {
      {100, InstallHandler}, {110, FailInLastOperation}, {120, Print}, {900, RecordAndEnd}};
  EXPECT_EQ(Run(steps, 100), 1);  // a normal end from inside a handler is still a failure's end
  EXPECT_EQ(seen.code, 5);
  EXPECT_EQ(seen.line, 110);
  EXPECT_EQ(front_end.transcript, "x\n");  // step 120 never ran
}

TEST_F(StepRunner, AfterTheSubroutineReturnsTheCallingStepIsCurrent) {
  const Step steps[] = {{100, InstallHandler}, {110, CallSubroutine},    {110, FailAfterReturn},
                        {500, SubroutineBody}, {510, SubroutineReturns}, {900, RecordAndEnd}};
  Run(steps, 100);
  EXPECT_EQ(seen.code, 61);
  EXPECT_EQ(seen.line, 110);
}

TEST_F(StepRunner, InsideTheSubroutineItsOwnStepIsCurrent) {
  const Step steps[] = {{100, InstallHandler}, {110, CallSubroutine},  {110, Print},
                        {500, SubroutineBody}, {510, SubroutineFails}, {900, RecordAndEnd}};
  Run(steps, 100);
  EXPECT_EQ(seen.code, 62);
  EXPECT_EQ(seen.line, 510);
  EXPECT_EQ(front_end.transcript, "\n");  // the calling step's rest never ran
}

TEST_F(StepRunner, ResumeWithoutAFailureIsRoutedAsTwenty) {
  const Step steps[] = {{100, InstallHandler}, {110, ResumeWithoutFailure}, {900, RecordAndEnd}};
  Run(steps, 100);
  EXPECT_EQ(seen.code, 20);
  EXPECT_EQ(seen.line, 110);
}

TEST_F(StepRunner, FailureInAHandlerEndsWithTheTrapsMessage) {
  const Step steps[] = {{100, InstallHandler}, {110, FailInLastOperation}, {900, RecordAndFail}};
  EXPECT_EQ(Run(steps, 100), 1);
  EXPECT_EQ(front_end.transcript, "x\nDisk full in line 900\n\n");
}

TEST_F(StepRunner, FailureBeforeAnyHandlerIsUnhandled) {
  const Step steps[] = {{100, Print}, {110, FailInLastOperation}};
  EXPECT_EQ(Run(steps, 100), 1);
  EXPECT_EQ(front_end.transcript, "ax\nIllegal function call in line 110\n\n");
}

TEST_F(StepRunner, StopNamesItsStep) {
  const Step steps[] = {{100, Print}, {3140, Stop}};
  EXPECT_EQ(Run(steps, 100), 1);
  EXPECT_EQ(front_end.transcript, "a\nSTOP in line 3140\n\n");
}

TEST_F(StepRunner, RunningPastTheLastStepIsTheNormalEnd) {
  const Step steps[] = {{100, Print}};
  EXPECT_EQ(Run(steps, 100), 0);
  EXPECT_EQ(front_end.transcript, "a\n");
}

TEST_F(StepRunner, RunningPastTheLastStepInAHandlerIsNoResume) {
  const Step steps[] = {{100, InstallHandler}, {110, FailInLastOperation}, {900, Print}};
  EXPECT_EQ(Run(steps, 100), 1);
  EXPECT_EQ(front_end.transcript, "xa\nNo RESUME in line 900\n\n");
}

TEST_F(StepRunner, BreakEndPrintsBreak) {
  const Step steps[] = {{100, Print}, {110, BreakNow}};
  EXPECT_EQ(Run(steps, 100), 1);
  EXPECT_EQ(front_end.transcript, "a\n*Break*\n");
}

}  // namespace
